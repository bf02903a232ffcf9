/*
 * Runs the cross-promotion client against a local HTTP server and follows it from the connectivity
 * probe to the icon on screen. Once the probe answers, the client fetches an id and then the icon
 * that goes with it; if the id is the game's own, it turns to a second pair of files. The icon is
 * installed, and the show calls have an effect, just when the id names another game. Addresses and
 * probe have to be set before the scene is loaded, because the client reads them once frames run.
 * Further tests cover the device report, testing mode, the offline retry and the pulsing icon.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>

#include "ServiceWorld.h"
#include "engine/net/HttpTestServer.h"
#include "engine/net/DeviceInfo.h"
#include "engine/net/PngBytes.h"
#include "engine/net/UrlText.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/services/CrossPromotion.h"

namespace wt {
namespace {

using test::HttpTestServer;
using test::ServiceWorld;

// The content server: each file is a body (HTTP 200) unless listed as missing.
class CrossPromotionTest : public ::testing::Test {
 protected:
  // Call this before start(), since it fills in the addresses the client will use. A file that is
  // not listed has no route and is answered with 404.
  void serve(std::map<std::string, std::string> files) {
    for (auto& [name, body] : files) {
      // The body is captured by copy because the map is gone when this function returns, while the
      // handler lives as long as the server.
      server.server.Get("/cp/" + name, [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
      });
    }
    server.serveSlowly("/cp/slow/id-android.txt", 200, 20);
    server.server.Get("/stats/gData_android.php", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("thanks", "text/plain");
    });
    server.start();
    w.net.contentBaseUrl = server.base() + "/cp/";
    w.net.reportUrl = server.base() + "/stats/gData_android.php";
  }

  // The shipped CrossPromotion object, online.
  CrossPromotion& start(bool testingMode = false) {
    // Testing mode is written into the scene text before loading, so the component has it from its
    // first frame. With it off, the client goes online by itself.
    w.world->loadText(test::serviceScene({"CrossPromotion"},
                                         test::setField("CrossPromotion", "CrossPromotion", "testingMode", testingMode)));
    cp = w.world->component<CrossPromotion>("CrossPromotion");
    EXPECT_NE(cp, nullptr);
    return *cp;
  }

  // Waits until every request the client started has been answered and a few frames more.
  void settle() {
    // Waits for the icon, so tests that expect none wait for a log line instead.
    w.framesUntil([&] { return cp->imageAvailable; });
    w.frames(30);
  }

  SceneObject& object(const std::string& name) { return *w.world->runtime.find("CrossPromotion")->findChild(name); }
  SceneObject& container() { return object("PromoIconContainer"); }
  SceneObject& iconButton() { return object("PromoIconContainer/PromoIconButton"); }
  SceneObject& panel() { return object("PromoPanel"); }
  Button& download() { return *object("PromoPanel/PromoWindow/PromoDownloadButton").get<Button>(); }

  const std::string ownId = NetSettings::build().applicationId;
  // Members are destroyed in reverse order, so the world with its client goes before the server it
  // talks to.
  HttpTestServer server;
  ServiceWorld w;
  CrossPromotion* cp = nullptr;
};

TEST_F(CrossPromotionTest, FetchesTheIdThenTheIconAndPromotesThatGame) {
  // The picture is 8 by 6, so the sizes checked below show that the sprites really come from it.
  serve({{"id-android.txt", "com.maker.other"}, {"256-android.png", test::pngBytes(8, 6)}});
  start();
  settle();
  EXPECT_TRUE(cp->connectedToNetwork);
  EXPECT_TRUE(cp->imageFetched);
  ASSERT_TRUE(cp->imageAvailable);
  EXPECT_EQ(cp->gameId, "com.maker.other");
  EXPECT_TRUE(w.logged("Found ... ==>com.maker.other<=="));
  EXPECT_TRUE(server.asked("/cp/256-android.png"));
  EXPECT_FALSE(server.asked("/cp/id-android2.txt"));
  ASSERT_TRUE(cp->cpImage->sprite);
  EXPECT_EQ(cp->cpImage->sprite->width, 8);
  EXPECT_EQ(cp->interstitialIcon->sprite->height, 6);
  // The small icon and the panel show the same picture, but each has a sprite of its own.
  EXPECT_NE(cp->cpImage->sprite, cp->interstitialIcon->sprite);
  EXPECT_TRUE(iconButton().activeSelf());
  EXPECT_FALSE(container().activeSelf()) << "only showCPIcon shows the container";

  cp->showCPIcon();
  EXPECT_TRUE(container().activeInHierarchy());
  const float before = container().localScale().x;
  w.frames(1);
  EXPECT_FLOAT_EQ(container().localScale().x, before - 0.0025f);  // pulsing

  cp->showCPInterstatial();
  EXPECT_TRUE(panel().activeInHierarchy());
  download().click();
  // The tap on the download button also closes the panel. The tap on the icon after it opens the
  // same page, hence two equal addresses.
  EXPECT_FALSE(panel().activeInHierarchy());
  iconButton().get<Button>()->click();
  const std::vector<std::string> opened = {"market://details?id=com.maker.other", "market://details?id=com.maker.other"};
  EXPECT_EQ(w.openedAddresses(), opened);
}

TEST_F(CrossPromotionTest, OurOwnIdFetchesTheAlternativeInstead) {
  // The two icons differ in width, 4 and 5, so the sprite tells which of them was installed.
  serve({{"id-android.txt", ownId}, {"id-android2.txt", "com.maker.second"}, {"256-android.png", test::pngBytes(4, 4)},
         {"256-android2.png", test::pngBytes(5, 5)}});
  start();
  settle();
  w.framesUntil([&] { return cp->gameId == "com.maker.second"; });
  EXPECT_EQ(cp->gameId, "com.maker.second");
  ASSERT_TRUE(cp->imageAvailable);
  EXPECT_EQ(cp->cpImage->sprite->width, 5);
  EXPECT_TRUE(server.asked("/cp/256-android2.png"));
  // The first icon is not even requested, because the id is judged before its icon is fetched.
  EXPECT_FALSE(server.asked("/cp/256-android.png"));
  cp->showCPInterstatial();
  download().click();
  EXPECT_EQ(w.openedAddresses(), std::vector<std::string>{"market://details?id=com.maker.second"});
}

TEST_F(CrossPromotionTest, AlternativeNamingUsToo_StopsAfterOneRetryAndShowsNothing) {
  serve({{"id-android.txt", ownId}, {"id-android2.txt", ownId}, {"256-android2.png", test::pngBytes(4, 4)}});
  start();
  w.framesUntil([&] { return w.loggedPart("no icon installed"); });
  // One second more gives a second retry the time to show up in the server's list of requests.
  w.frames(60);
  int idRequests = 0;
  for (const auto& p : server.requests()) idRequests += p == "/cp/id-android2.txt";
  EXPECT_EQ(idRequests, 1);
  EXPECT_TRUE(w.loggedPart("names this game too"));
  // The icon arrived, but it stands for no other game: nothing is installed, shown or pulsed.
  EXPECT_TRUE(server.asked("/cp/256-android2.png"));
  EXPECT_FALSE(cp->imageAvailable);
  EXPECT_FALSE(cp->cpImage->sprite);
  EXPECT_FALSE(iconButton().activeSelf());
  // Without an installed icon the button has no tap handler either.
  EXPECT_EQ(iconButton().get<Button>()->listenerCount(), 0u);
  cp->showCPIcon();
  cp->showCPInterstatial();
  EXPECT_FALSE(container().activeSelf());
  EXPECT_FALSE(panel().activeSelf());
  // Nothing to promote: a tap that got through opens no store page, not even ours.
  download().click();
  EXPECT_TRUE(w.openedAddresses().empty());
}

// The alternative icon comes in while its id is still on its way: it is installed only once
// that id names another game.
TEST(CrossPromotionAlternative, AnIconArrivingFirstWaitsForItsId) {
  const std::string ownId = NetSettings::build().applicationId;
  for (const std::string& alternativeId : {std::string("com.maker.second"), ownId}) {
    SCOPED_TRACE(alternativeId);
    HttpTestServer server;
    // Written by the test and read by the handler on the server's thread, so it has to be atomic.
    std::atomic<bool> release{false};
    server.server.Get("/cp/id-android.txt", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(ownId, "text/plain");
    });
    server.server.Get("/cp/id-android2.txt", [&](const httplib::Request&, httplib::Response& res) {
      while (!release && !server.stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      res.set_content(alternativeId, "text/plain");
    });
    server.server.Get("/cp/256-android2.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(test::pngBytes(5, 5), "image/png");
    });
    server.start();
    ServiceWorld w;
    w.net.contentBaseUrl = server.base() + "/cp/";
    w.world->loadText(test::serviceScene({"CrossPromotion"},
                                         test::setField("CrossPromotion", "CrossPromotion", "testingMode", false)));
    auto* cp = w.world->component<CrossPromotion>("CrossPromotion");
    // The icon's request reaching the server while the id's answer is held back shows that the
    // alternative's two files are fetched side by side.
    ASSERT_TRUE(w.framesUntil([&] { return server.asked("/cp/256-android2.png"); }));
    for (int i = 0; i < 100 && !cp->imageAvailable; ++i) {  // time for the icon to arrive
      w.frames(1);
      // Stepped frames can pass much faster than a real answer travels, so the loop also sleeps:
      // 100 rounds of 5 ms give the icon about half a second.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(cp->imageAvailable) << "installed before its id arrived";
    release = true;
    // One of the two endings has to come: the icon is installed for the other game's id, or
    // refused for our own.
    const bool settled = w.framesUntil([&] { return cp->imageAvailable || w.loggedPart("no icon installed"); });
    EXPECT_TRUE(settled);
    EXPECT_EQ(cp->imageAvailable, alternativeId != ownId);
    EXPECT_EQ(cp->cpImage->object().activeSelf(), alternativeId != ownId);
    // The handlers refer to the release flag, which is declared after the server and would be
    // destroyed before it, so the server is stopped while the flag still exists.
    server.stop();
  }
}

TEST_F(CrossPromotionTest, IdErrorLeavesItOnlineWithoutAnIcon) {
  serve({{"256-android.png", test::pngBytes(4, 4)}});  // no id file: 404
  start();
  w.framesUntil([&] { return w.loggedPart("Error .. "); });
  w.frames(30);
  EXPECT_TRUE(w.logged("Error .. HTTP 404"));
  // A 404 is still an answer, so the client counts as online even though it has no id.
  EXPECT_TRUE(cp->connectedToNetwork);
  EXPECT_FALSE(cp->imageFetched);
  EXPECT_FALSE(cp->imageAvailable);
  // The icon is requested after a usable id and not before, so a failed id ends the chain here.
  EXPECT_FALSE(server.asked("/cp/256-android.png"));
  cp->showCPIcon();
  cp->showCPInterstatial();
  EXPECT_FALSE(container().activeSelf());
  EXPECT_FALSE(panel().activeSelf());
}

TEST_F(CrossPromotionTest, HostileServerGetsNothingOpenedOrShown) {
  struct Case {
    const char* what;
    std::string idBody;
    std::string icon;
    bool slow = false;
  };
  const std::string png = test::pngBytes(4, 4);
  // Each id but the last is unusable: it has characters that do not belong in an id, is one byte
  // over the limit, or does not arrive in time. The last case has a good id and a broken picture,
  // so it fails one step later.
  const Case cases[] = {
      {"space", "com.maker.other game", png},
      {"quotes", "com.maker.\"other\"", png},
      {"semicolon", "com.maker.other;touch x", png},
      {"ampersand", "com.maker.other&referrer=evil", png},
      {"path", "../../etc/passwd", png},
      {"line break", "com.maker.other\n", png},
      {"terminal escapes", std::string("com.maker\x1b[2J\r\nerror: fake\0\x07\xc2\x9b", 27), png},
      {"huge", std::string(CrossPromotion::kMaxIdBytes + 1, 'a'), png},
      {"slow", "", png, true},
      {"invalid picture", "com.maker.other", "\x89PNG\r\n\x1a\n not really"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpTestServer hostile;
    hostile.server.Get("/cp/id-android.txt", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(c.idBody, "text/plain");
    });
    hostile.server.Get("/cp/256-android.png", [&](const httplib::Request&, httplib::Response& res) {
      res.set_content(c.icon, "image/png");
    });
    hostile.serveSlowly("/slow/id-android.txt", 200, 20);
    hostile.start();
    ServiceWorld world;
    // One second lets the slow answer run into the timeout without holding up the test.
    world.net.totalTimeoutSeconds = 1;
    // The slow answer lies under its own path, so choosing it is a matter of the base address.
    world.net.contentBaseUrl = hostile.base() + (c.slow ? "/slow/" : "/cp/");
    world.world->loadText(test::serviceScene({"CrossPromotion"},
                                             test::setField("CrossPromotion", "CrossPromotion", "testingMode", false)));
    auto* client = world.world->component<CrossPromotion>("CrossPromotion");
    // A case may end in three ways: the request fails, the id is refused, or the picture gives no
    // icon. The wait accepts each of them.
    const bool answered = world.framesUntil([&] {
      return world.loggedPart("Error .. ") || world.loggedPart("ignored the promoted game id") ||
             world.loggedPart("no icon from");
    });
    EXPECT_TRUE(answered);
    world.frames(30);
    // The server's text reaches the log only with its control characters replaced.
    for (const std::string& line : world.world->logLines) {
      for (size_t i = 0; i < line.size(); ++i) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative and fail the
        // comparison with 0x20.
        const auto ch = static_cast<unsigned char>(line[i]);
        // Besides the ASCII controls and DEL this looks for the UTF-8 form of the controls U+0080
        // to U+009F: the byte 0xc2 followed by 0x80 to 0x9f. The mask 0xe0 keeps the top three
        // bits, so 0x9b gives 0x80 and matches, while 0xa9 gives 0xa0 and passes.
        EXPECT_TRUE(ch >= 0x20 && ch != 0x7f && !(ch == 0xc2 && i + 1 < line.size() && (line[i + 1] & 0xe0) == 0x80))
            << "byte " << i << " of: " << line;
      }
    }
    EXPECT_FALSE(client->imageAvailable);
    client->showCPIcon();
    client->showCPInterstatial();
    SceneObject& root = *world.world->runtime.find("CrossPromotion");
    EXPECT_FALSE(root.findChild("PromoIconContainer")->activeSelf());
    EXPECT_FALSE(root.findChild("PromoIconContainer/PromoIconButton")->activeSelf());
    EXPECT_FALSE(root.findChild("PromoPanel")->activeSelf());
    // Leaves out the case with the broken picture, where the id is good and the icon is rightly
    // requested.
    if (c.icon == png) {
      // A hostile id never becomes the promoted game: even a tap that got through opens nothing.
      EXPECT_TRUE(client->gameId.empty());
      client->buttonClicked();
      EXPECT_TRUE(world.openedAddresses().empty());
      EXPECT_FALSE(hostile.asked("/cp/256-android.png"));
    }
    hostile.stop();
  }
}

TEST_F(CrossPromotionTest, DeviceReportEncodesEveryValue) {
  serve({});
  // In testing mode the client sends nothing by itself, so the report is the single request the
  // server sees.
  start(true);
  setenv("LANG", "pt_BR.UTF-8", 1);
  // LC_ALL and LC_MESSAGES take precedence over LANG, so a value left in either would decide the
  // language instead.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  cp->getUserData();
  w.framesUntil([&] { return w.loggedPart("WWW "); });
  EXPECT_TRUE(w.logged("WWW Ok!: thanks"));
  ASSERT_EQ(server.targets().size(), 1u);
  const DeviceInfo device = deviceInfo(w.net, w.world->dataDir);
  // The model and the system come from the machine running the test, so they are encoded here in
  // the same way. Spaces become %20 and not a plus sign, and pt_BR is reported as the language
  // without its region.
  const std::string expected = "/stats/gData_android.php?curdate=2024-03-07&game_name=Wild%20Trails&device_id=" +
                               device.deviceId + "&device_model=" + percentEncode(device.model) +
                               "&os_version=" + percentEncode(device.os) + "&language=Portuguese";
  EXPECT_EQ(server.targets()[0], expected);
  EXPECT_EQ(cp->date, "2024-03-07");
  EXPECT_EQ(cp->gameName, "Wild Trails");

  // Values that try to add parameters stay values.
  cp->deviceModel = "Pixel 7&language=Klingon";
  // Left as it is, the # would begin the fragment and cut off the rest of the query, so it has to
  // arrive as %23.
  cp->osVersion = "Linux 6.1 #1 SMP?x=1";
  const std::string address = cp->reportAddress();
  // The & at the end of the searched text shows that the whole value ends there and the next real
  // parameter follows.
  EXPECT_NE(address.find("&device_model=Pixel%207%26language%3DKlingon&"), std::string::npos) << address;
  EXPECT_NE(address.find("&os_version=Linux%206.1%20%231%20SMP%3Fx%3D1&"), std::string::npos) << address;
  EXPECT_EQ(address.find(' '), std::string::npos);
}

TEST_F(CrossPromotionTest, ReportErrorIsLogged) {
  serve({});
  // Changed after serve(), which would overwrite it, and before the client starts.
  w.net.reportUrl = server.base() + "/stats/missing.php";
  start(true);
  cp->getUserData();
  w.framesUntil([&] { return w.loggedPart("WWW "); });
  EXPECT_TRUE(w.logged("WWW Error: HTTP 404"));
}

TEST_F(CrossPromotionTest, TestingModeStaysOfflineAndOnlyHides) {
  // The files are there to be fetched, so the empty request list below is due to testing mode and
  // not to a server with nothing to give.
  serve({{"id-android.txt", "com.maker.other"}, {"256-android.png", test::pngBytes(4, 4)}});
  start(true);
  w.frames(120);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_FALSE(cp->connectedToNetwork);
  EXPECT_EQ(download().listenerCount(), 0u) << "no tap handlers in testing mode";
  cp->showCPIcon();
  cp->showCPInterstatial();
  EXPECT_FALSE(container().activeSelf());
  EXPECT_FALSE(panel().activeSelf());
  // Switched on by hand, because the show calls do nothing here and hiding something already
  // hidden would prove nothing.
  container().setActive(true);
  panel().setActive(true);
  cp->hideCPIcon();
  cp->hideCPInterstitial();
  EXPECT_FALSE(container().activeSelf());
  EXPECT_FALSE(panel().activeSelf());
  EXPECT_TRUE(cp->object().persistent());
}

TEST_F(CrossPromotionTest, UnansweredProbeGoesOfflineAfterTenSecondsAndIsRetriedOnceAtTheMenu) {
  serve({{"id-android.txt", "com.maker.other"}, {"256-android.png", test::pngBytes(4, 4)}});
  int probes = 0;
  // Counts each probe the client starts. The answer is read from the world when the probe is made,
  // so changing it later affects the next probe and not one already waiting.
  w.net.probe = [&](const std::string&) {
    ++probes;
    return std::make_unique<test::FixedProbe>(w.probeAnswers);
  };
  w.probeAnswers = false;
  start();
  cp->showCPIcon();  // the menu while the first probe still waits: no second probe
  w.frames(600);     // 10 s exactly: not yet more than 10
  EXPECT_FALSE(w.loggedPart("CrossPromotion offline"));
  w.frames(2);
  EXPECT_TRUE(w.loggedPart("CrossPromotion offline"));
  EXPECT_FALSE(cp->connectedToNetwork);
  // A further second without a menu visit brings no probe and no request: going offline does not
  // start the retry by itself.
  w.frames(60);
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(probes, 1);

  // The next menu visit probes once more; this time the network answers.
  w.probeAnswers = true;
  cp->showCPIcon();
  settle();
  EXPECT_EQ(probes, 2);
  EXPECT_TRUE(cp->connectedToNetwork);
  EXPECT_TRUE(cp->imageAvailable);
  cp->showCPIcon();
  EXPECT_EQ(probes, 2) << "online: nothing more to probe";
}

TEST_F(CrossPromotionTest, TheRetryIsMadeOnlyOnce) {
  serve({{"id-android.txt", "com.maker.other"}});
  int probes = 0;
  w.net.probe = [&](const std::string&) {
    ++probes;
    return std::make_unique<test::FixedProbe>(false);
  };
  start();
  for (int visit = 0; visit < 3; ++visit) {
    // 602 frames are just over the ten seconds after which an unanswered probe is given up, so
    // each visit finds the client offline.
    w.frames(602);
    cp->showCPIcon();
  }
  w.frames(602);
  // The first probe is made at the start and the second on the first visit. The other two visits
  // add none.
  EXPECT_EQ(probes, 2);
  EXPECT_FALSE(cp->connectedToNetwork);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(CrossPromotionTest, AProbeThatEndsWithoutAReplyGoesOfflineAtOnce) {
  serve({{"id-android.txt", "com.maker.other"}});
  // Takes away the world's own probe so that the setting below decides what happens.
  w.net.probe = nullptr;
  std::string why;
  ASSERT_TRUE(setProbeAddress(w.net, "off", why));  // as --probe-address off does
  start();
  // Two frames instead of six hundred: a probe that reports its end is not waited for.
  w.frames(2);
  EXPECT_TRUE(w.logged("CrossPromotion offline: the connectivity probe is turned off"));
  EXPECT_FALSE(cp->connectedToNetwork);
  w.frames(60);
  EXPECT_TRUE(server.requests().empty());
}

TEST(CrossPromotionPulse, FlipsAfterSixtyOneStepsInSinglePrecision) {
  // The two size methods work from the scale passed in and the direction flag, so no scene is
  // needed.
  CrossPromotion cp;
  float scale = 1.0f;
  int steps = 0;
  // SizeUp makes the icon smaller, by 0.0025 a step, until it turns the direction round. In exact
  // arithmetic 60 steps would reach 0.85, but in floats the sum stays a little above it, so a 61st
  // step is taken and ends at 0.8475.
  while (!cp.scaleDirection) {
    scale = cp.SizeUp(scale);
    ++steps;
    if (steps == 60) {
      EXPECT_GT(scale, 0.85f);
    }
    // Ends the test instead of looping for ever if the direction does not turn.
    ASSERT_LT(steps, 100);
  }
  EXPECT_EQ(steps, 61);
  EXPECT_NEAR(scale, 0.8475f, 1e-6f);
  EXPECT_EQ(cp.SizeUp(scale), scale) << "at the bottom SizeUp changes nothing";

  steps = 0;
  // The way back is as long: 61 * 0.0025 = 0.1525 leads from 0.8475 to 1. The end is compared
  // exactly, so rounding must not build up from one pulse to the next.
  while (cp.scaleDirection) {
    scale = cp.SizeDown(scale);
    ++steps;
    ASSERT_LT(steps, 100);
  }
  EXPECT_EQ(steps, 61);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(cp.SizeDown(scale), scale);
}

}  // namespace
}  // namespace wt
