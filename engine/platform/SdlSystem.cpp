/*
 * Answers language and browser requests through SDL together with the local system service: the
 * language is asked there when SDL names no locale, and an address goes there after SDL's browser
 * has been put in as its handler.
 */
#include "engine/platform/SdlSystem.h"

#include <SDL2/SDL.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/services/LocalSystem.h"
#include "engine/services/Services.h"

namespace engine {

std::string SdlSystem::PreferredLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return {};
    std::string out;
    if (locales[0].language) {
        out = locales[0].language;
        if (locales[0].country) out += std::string("_") + locales[0].country;
    }
    // This one call releases the whole list, so the strings must already have been copied into
    // out.
    SDL_free(locales);
    return out;
}

std::string SdlSystem::SystemLanguage() const {
    const std::string locale = PreferredLocale();
    // Without an answer from SDL the locale environment decides, as on any desktop.
    if (locale.empty()) return Services::LocalSystemService().SystemLanguage();
    return LocalSystem::LanguageFromLocale(locale);
}

bool SdlSystem::OpenUrl(std::string_view url) {
    InstallBrowser();
    return Services::LocalSystemService().OpenUrl(url);
}

void SdlSystem::InstallBrowser() {
    Services::LocalSystemService().SetUrlHandler([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::Error(Log::Cat("Browser: cannot open '", url, "': ", SDL_GetError()));
        return false;
    });
}

}  // namespace engine
