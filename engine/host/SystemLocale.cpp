#include "engine/host/SystemLocale.h"

#include <SDL.h>

#include <cstdlib>

namespace wt {

namespace {

// SDL's list of what the user prefers, first entry only: "es_ES", "en".
std::string platformLocale() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return {};
  std::string first;
  if (locales[0].language) {
    first = locales[0].language;
    if (locales[0].country) first += std::string("_") + locales[0].country;
  }
  SDL_free(locales);
  return first;
}

}  // namespace

std::string chooseLocale(const char* lcAll, const char* lcMessages, const char* lang, const std::string& platform) {
  for (const char* v : {lcAll, lcMessages, lang}) {
    if (v && *v) return v;
  }
  return platform;
}

std::string systemLocale() {
  const char* lcAll = std::getenv("LC_ALL");
  const char* lcMessages = std::getenv("LC_MESSAGES");
  const char* lang = std::getenv("LANG");
  // Only asked when the variables say nothing: SDL reads them too, in an order of its own.
  const bool anySet = (lcAll && *lcAll) || (lcMessages && *lcMessages) || (lang && *lang);
  return chooseLocale(lcAll, lcMessages, lang, anySet ? std::string() : platformLocale());
}

}  // namespace wt
