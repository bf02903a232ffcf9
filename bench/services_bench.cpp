// The online services' costs: what they add to every frame while idle (the cross-promotion
// icon pulsing, the ads provider with a banner up and nothing due), and one HTTP GET of a
// small file from a server on 127.0.0.1 (worker thread, connection, body), the price of each
// content request the cross-promotion client makes.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <chrono>
#include <thread>

#include "engine/ads/DesktopAds.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/net/HttpRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/services/CrossPromotion.h"

namespace wt {
namespace {

void BM_ServicesIdleFrame(benchmark::State& state) {
  DesktopAdsSettings settings;
  settings.minLoadSeconds = settings.maxLoadSeconds = 0.f;
  std::unique_ptr<DesktopAds> ads;  // outlives the runtime, as in a run
  Runtime runtime;
  ads = std::make_unique<DesktopAds>(runtime, settings);
  runtime.addSubsystem(ads.get());
  SceneObject* root = runtime.createObject("CrossPromotion");
  SceneObject* container = runtime.createObject("PromoIconContainer", root);
  SceneObject* icon = runtime.createObject("PromoIconButton", container);
  auto* image = icon->add<UiImage>();
  icon->add<Button>();
  auto* cp = root->add<CrossPromotion>();  // testing mode: start() stays offline
  cp->cpImage = image;
  cp->cpImageContainer = container;
  runtime.frame(1.f / 60.f);
  cp->testingMode = false;
  cp->connectedToNetwork = cp->imageAvailable = true;
  ads->init("bench");
  ads->loadBanner(BannerSize::Standard, BannerEdge::Bottom);
  runtime.frame(1.f / 60.f);
  for (auto _ : state) runtime.frame(1.f / 60.f);
  benchmark::DoNotOptimize(container->localScale());
  runtime.shutdown();
}
BENCHMARK(BM_ServicesIdleFrame);

void BM_HttpGetLoopback(benchmark::State& state) {
  httplib::Server server;
  server.Get("/cp/id-android.txt", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("com.maker.other", "text/plain");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/cp/id-android.txt";
  HttpLimits limits;
  for (auto _ : state) {
    auto request = HttpRequest::get(url, limits);
    while (!request->done()) std::this_thread::yield();
    if (request->failed()) state.SkipWithError(request->error().c_str());
  }
  server.stop();
  serving.join();
}
BENCHMARK(BM_HttpGetLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wt
BENCHMARK_MAIN();
