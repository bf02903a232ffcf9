// Which locale a first start follows: LC_ALL, LC_MESSAGES and LANG in POSIX order, then the
// platform's preference; and the language a locale names.
#include <gtest/gtest.h>

#include "engine/host/SystemLocale.h"
#include "engine/ui/Language.h"

namespace wt {
namespace {

TEST(SystemLocaleTest, TheFirstVariableSetWinsAndTheLanguageIsItsFirstPart) {
  struct Case {
    const char *lcAll, *lcMessages, *lang;
    const char* platform;
    const char* language;
  };
  const Case cases[] = {
      {"es_ES.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "en", "es"},
      {nullptr, "es_MX", "en_GB.UTF-8", "en", "es"},
      {"", "", "es_AR.UTF-8@euro", "en", "es"},       // an empty variable is not set
      {"C", nullptr, "es_ES.UTF-8", "es", ""},        // C asks for no language: English
      {nullptr, nullptr, "POSIX", "es", ""},
      {nullptr, nullptr, nullptr, "es_ES", "es"},     // nothing set: the platform's choice
      {nullptr, nullptr, nullptr, "", ""},
      {nullptr, nullptr, "fr_FR.UTF-8", "es", "fr"},
      {nullptr, nullptr, "ES-es", "", "es"},
  };
  for (const Case& c : cases) {
    const std::string locale = chooseLocale(c.lcAll, c.lcMessages, c.lang, c.platform);
    EXPECT_EQ(Language::languageOfLocale(locale), c.language) << locale;
  }
}

}  // namespace
}  // namespace wt
