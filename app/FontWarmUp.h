#pragma once
// Rasterises a font's glyphs on a second thread while the game thread is busy with something else
// (opening the window and its graphics context, which is mostly the driver's work). Every glyph of the
// first texts is made: the first frame draws them. Then come the glyphs of the later texts, each
// character once, in the order they first appear, for as long as the game thread has not called
// Finish; whatever is left is made on first use, as it would be without a warm-up.
//
// The font belongs to the warm-up from construction until Finish returns: nothing on the game thread
// may touch it (nor Font::Default) in between. Only strings are handed over, never scene objects.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class Font;
}

namespace app {

class FontWarmUp {
  public:
    using FontSource = std::function<std::shared_ptr<engine::Font>()>;

    // Starts at once. A source that gives no font makes the warm-up do nothing.
    FontWarmUp(FontSource font, std::vector<std::string> firstTexts, std::vector<std::string> laterTexts);
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits for the first texts' glyphs, stops the later ones after the glyph in hand, and gives the
    // font back to the calling thread. Idempotent.
    void Finish();

    // Read after Finish: the later texts' glyphs that were made before it stopped the warm-up.
    int LaterGlyphsMade() const { return _laterMade; }

  private:
    void Run(const FontSource& font, const std::vector<std::string>& firstTexts,
             const std::vector<std::string>& laterTexts);

    std::atomic<bool> _stop{false};
    int _laterMade = 0;  // written by the worker, read after the join
    std::thread _worker;
};

}  // namespace app
