/*
 * Checks the text and value helpers behind the networking code: address and identifier text,
 * run-time settings, dates, wall-clock seconds, and device and language descriptions. Most tests
 * walk a table of inputs with the expected result and name the input when a check fails. The
 * helpers are called directly, without a server or a worker; the device tests add temporary
 * folders, and one of them sets locale variables of the process.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/net/DateText.h"
#include "engine/net/DeviceInfo.h"
#include "engine/net/NetSettings.h"
#include "engine/net/UrlText.h"
#include "support/TempDir.h"

namespace wt {
namespace {

TEST(UrlText, PercentEncodingKeepsOnlyUnreservedCharacters) {
  // The percent sign is encoded too, so \"%20\" becomes \"%2520\" and encoding a text twice
  // changes it twice. Text outside ASCII is encoded byte by byte: the two UTF-8 bytes of one
  // letter give \"%C3%A9\".
  const std::pair<const char*, const char*> cases[] = {
      {"Wild Trails", "Wild%20Trails"},
      {"a&b=c?d#e/f", "a%26b%3Dc%3Fd%23e%2Ff"},
      {"2024-03-07", "2024-03-07"},
      {"x&language=Klingon", "x%26language%3DKlingon"},
      {"%20", "%2520"},
      {"Aa0-._~", "Aa0-._~"},
      {"\xc3\xa9", "%C3%A9"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(percentEncode(in), out) << in;
}

TEST(UrlText, ApplicationIdentifiers) {
  for (const char* good : {"com.maker.game", "abc", "com.Maker_2.game", "a.b"}) EXPECT_TRUE(isValidApplicationId(good)) << good;
  // Both length bounds are pinned: \"abc\" passes and \"ab\" fails, 150 characters pass and 151
  // fail.
  const std::string longId(151, 'a');
  for (const std::string& bad : std::vector<std::string>{
           "", "ab", "com..game", ".com.game", "com.game.", "com game", "com.game\n", "com/game", "../etc",
           "com.game&x=1", "com.game;rm", "\"com.game\"", "com.game'", "com.gäme", longId}) {
    EXPECT_FALSE(isValidApplicationId(bad)) << bad;
  }
  EXPECT_TRUE(isValidApplicationId(std::string(150, 'a')));
}

TEST(UrlText, PrintableTextReplacesEveryControlCharacter) {
  // A control character becomes one question mark, so a CR LF pair gives two, while a C1 control,
  // two bytes in UTF-8, gives one. A lone lead byte at the end stays as it is. The explicit length
  // 3 keeps the NUL inside the string, and the split literal stops the hex escape from swallowing
  // the digits of \"31m\".
  const std::pair<std::string, std::string> cases[] = {
      {"com.maker.other", "com.maker.other"},
      {std::string("a\0b", 3), "a?b"},
      {"line\r\nfake: entry", "line??fake: entry"},
      {"\x1b[2J\x1b]0;title\x07", "?[2J?]0;title?"},
      {"del\x7f", "del?"},
      {"c1 \xc2\x9b" "31m", "c1 ?31m"},  // CSI as UTF-8
      {"caf\xc3\xa9 \xc2\xa0ok", "caf\xc3\xa9 \xc2\xa0ok"},  // letters and a no-break space stay
      {"cut \xc2", "cut \xc2"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(printableText(in), out) << in;
}

TEST(NetSettings, RunTimeAddressesAreCheckedBeforeUse) {
  struct Case {
    const char* value;
    bool server;            // the content server, else the probe address
    const char* expected;   // the setting afterwards; null: refused
  };
  // Accepted values may be normalised: a content address without a final slash gains one, and
  // \"off\" is stored as an empty probe address. The scheme matches in upper case too and keeps
  // its spelling. Content addresses without a host or with a space or line break are refused.
  const Case cases[] = {
      {"https://cp.example/files/", true, "https://cp.example/files/"},
      {"http://127.0.0.1:9000/cp", true, "http://127.0.0.1:9000/cp/"},
      {"HTTPS://cp.example/", true, "HTTPS://cp.example/"},
      {"ftp://cp.example/", true, nullptr},
      {"file:///etc/", true, nullptr},
      {"http://", true, nullptr},
      {"http:///etc/", true, nullptr},
      {"cp.example/files/", true, nullptr},
      {"http://cp.example/a b/", true, nullptr},
      {"http://cp.example/\n", true, nullptr},
      {"9.9.9.9", false, "9.9.9.9"},
      {"off", false, ""},
      {"1.2.3", false, nullptr},
      {"::1", false, nullptr},
      {"example.com", false, nullptr},
      {"1.1.1.1 -c 100", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    NetSettings s = NetSettings::build();
    // A full copy taken before the setter runs, so that a refusal can be shown to leave the old
    // value in place.
    const NetSettings before = s;
    std::string why;
    const bool ok = c.server ? setContentBaseUrl(s, c.value, why) : setProbeAddress(s, c.value, why);
    const std::string& setting = c.server ? s.contentBaseUrl : s.probeAddress;
    if (c.expected) {
      EXPECT_TRUE(ok) << why;
      EXPECT_EQ(setting, c.expected);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_FALSE(why.empty());
      EXPECT_EQ(setting, c.server ? before.contentBaseUrl : before.probeAddress) << "a refused value changes nothing";
    }
  }
}

TEST(DateText, GeneralDateTimeRoundTrips) {
  // The 12-hour clock has two special hours: 0 is written as 12 AM and 12 stays 12 PM, while 21
  // becomes 9 PM. Month, day and hour carry no leading zero; minutes and seconds have two digits.
  const std::pair<LocalDateTime, const char*> cases[] = {
      {{2024, 3, 7, 21, 5, 0}, "3/7/2024 9:05:00 PM"},
      {{2024, 12, 31, 0, 0, 9}, "12/31/2024 12:00:09 AM"},
      {{2023, 1, 1, 12, 30, 59}, "1/1/2023 12:30:59 PM"},
      {{2024, 2, 29, 11, 59, 59}, "2/29/2024 11:59:59 AM"},
  };
  for (const auto& [t, text] : cases) {
    EXPECT_EQ(formatGeneralDateTime(t), text);
    LocalDateTime back;
    ASSERT_TRUE(parseGeneralDateTime(text, back)) << text;
    EXPECT_EQ(back, t) << text;
  }
  EXPECT_EQ(formatIsoDate({2024, 3, 7, 21, 5, 0}), "2024-03-07");
}

TEST(DateText, OtherCulturesAndDamagedTextsDoNotParse) {
  // Besides foreign layouts this covers near misses: a missing AM or PM, hour 13 with PM, 30
  // February, month 13, a one-digit minute, a two-digit year and trailing text.
  for (const char* bad : {"", "07.03.2024 21:05:00", "2024-03-07 21:05:00", "3/7/2024 21:05:00", "3/7/2024 9:05:00",
                          "2/30/2024 9:05:00 PM", "13/1/2024 1:00:00 AM", "3/7/2024 13:05:00 PM", "3/7/2024 9:5:00 PM",
                          "3/7/2024 9:05:00 PM extra", "3/7/24 9:05:00 PM"}) {
    LocalDateTime t;
    EXPECT_FALSE(parseGeneralDateTime(bad, t)) << bad;
  }
}

TEST(LocalClock, WallSecondsCountAcrossMonthsAndYears) {
  const LocalDateTime a{2023, 12, 31, 23, 59, 0};
  const LocalDateTime b{2024, 1, 1, 0, 4, 0};
  // From 23:59:00 to 00:04:00 the next day is five minutes, across a change of day, month and
  // year.
  EXPECT_EQ(b.wallSeconds() - a.wallSeconds(), 5 * 60);
  EXPECT_EQ(LocalDateTime::fromWallSeconds(a.wallSeconds()), a);
  EXPECT_EQ(LocalDateTime::fromWallSeconds(0), (LocalDateTime{1970, 1, 1, 0, 0, 0}));
  // Seconds before 1970 must round down to the previous day: plain integer division of -1 by 86400
  // gives 0 and would land on 1 January.
  EXPECT_EQ(LocalDateTime::fromWallSeconds(-1), (LocalDateTime{1969, 12, 31, 23, 59, 59}));
}

TEST(DeviceInfo, DeviceIdIsStablePerDataFolder) {
  test::TempDir a, b;
  const std::string first = stableDeviceId(a.path());
  EXPECT_EQ(first.size(), 32u);
  // A second call with the same folder must return the first id, while another folder gets its
  // own.
  EXPECT_EQ(stableDeviceId(a.path()), first);
  EXPECT_NE(stableDeviceId(b.path()), first);
  // A damaged id file is replaced by a fresh id.
  a.write("device-id", "not an id");
  EXPECT_NE(stableDeviceId(a.path()), "not an id");
}

TEST(DeviceInfo, DescribesTheApplicationAndTheMachine) {
  test::TempDir dir;
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they are cleared for the German setting
  // to count. The changes last for the rest of the process.
  setenv("LANG", "de_DE.UTF-8", 1);
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  const DeviceInfo d = deviceInfo(NetSettings::build(), dir.path());
  EXPECT_EQ(d.applicationId, NetSettings::build().applicationId);
  EXPECT_EQ(d.productName, "Wild Trails");
  EXPECT_EQ(d.language, "German");
  EXPECT_FALSE(d.model.empty());
  EXPECT_NE(d.os.find("Linux"), std::string::npos);
}

TEST(DeviceInfo, LanguageNames) {
  // Territory, encoding and modifier after the language code do not matter: \"fr_FR@euro\" is
  // French. The C and POSIX locales count as English, and an unlisted code or an empty text gives
  // \"Unknown\".
  const std::pair<const char*, const char*> cases[] = {
      {"en_US.UTF-8", "English"}, {"en_GB", "English"}, {"C.UTF-8", "English"}, {"POSIX", "English"},
      {"fr_FR@euro", "French"},   {"pt_BR.UTF-8", "Portuguese"}, {"zh_CN.GB18030", "Chinese"}, {"xx_YY", "Unknown"},
      {"", "Unknown"},
  };
  for (const auto& [locale, name] : cases) EXPECT_EQ(languageName(locale), name) << locale;
}

}  // namespace
}  // namespace wt
