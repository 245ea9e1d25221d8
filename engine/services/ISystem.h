#pragma once
// The operating system as the game sees it: the player's language and the web browser.
#include <string>
#include <string_view>

namespace engine {

class ISystem {
  public:
    virtual ~ISystem() = default;

    // The system language by its English name ("French", "Chinese (traditional)", ...); "English" when the
    // system names none, "Unknown" when it names a language this list does not know.
    virtual std::string SystemLanguage() const = 0;

    // Opens an http(s) address in the system browser. False when the address was refused or no browser
    // could be asked.
    virtual bool OpenUrl(std::string_view url) = 0;
};

}  // namespace engine
