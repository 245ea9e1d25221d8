#pragma once
// The operating system through SDL while a window runs: the language from the system's preferred
// locales, and web pages opened with the system browser. Addresses are still checked and recorded by
// the local system service, which gets SDL's browser as its handler.
#include "engine/services/ISystem.h"

namespace engine {

class SdlSystem : public ISystem {
  public:
    std::string SystemLanguage() const override;
    bool OpenUrl(std::string_view url) override;

    // The first preferred locale as "ll_CC" ("fr_FR", "pt_BR", "de"), or "" when SDL knows none.
    static std::string PreferredLocale();
    // Gives the local system service SDL's browser (idempotent).
    static void InstallBrowser();
};

}  // namespace engine
