#pragma once
// The system services on desktop: the language comes from the locale environment (LC_ALL, then
// LC_MESSAGES, then LANG); web pages are opened only by a handler that a platform layer installs, and
// every address asked for is recorded.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/ISystem.h"

namespace engine {

class LocalSystem : public ISystem {
  public:
    // Opens the address in a browser; returns whether it could.
    using UrlHandler = std::function<bool(const std::string& url)>;

    std::string SystemLanguage() const override;
    // Refuses anything but an http:// or https:// address without spaces or control characters.
    bool OpenUrl(std::string_view url) override;

    void SetUrlHandler(UrlHandler handler) { _urlHandler = std::move(handler); }
    // Every accepted address, in the order asked for.
    const std::vector<std::string>& OpenedUrls() const { return _openedUrls; }

    // The language a POSIX locale name stands for: "fr_FR.UTF-8" -> "French", "zh_TW" ->
    // "Chinese (traditional)", "" / "C" / "POSIX" -> "English", an unknown language -> "Unknown".
    static std::string LanguageFromLocale(std::string_view locale);
    static bool IsWebAddress(std::string_view url);

  private:
    UrlHandler _urlHandler;
    std::vector<std::string> _openedUrls;
};

}  // namespace engine
