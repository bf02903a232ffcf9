/*
 * Exercises HttpRequest against a real local server: bodies, size and time limits, redirects,
 * decoded pictures and cancellation. SetUp registers the routes before the server starts and sets
 * short limits; get() then starts a request and blocks in finish() until its worker is done, after
 * which the result is read. Tests that need a request still running, a foreign address or a closed
 * port call HttpRequest::get themselves.
 */
#include <gtest/gtest.h>

#include "engine/net/HttpRequest.h"
#include "engine/net/HttpTestServer.h"
#include "engine/net/PngBytes.h"

namespace wt {
namespace {

using test::HttpTestServer;

// Waits for the worker; the test's own timeout catches a request that never ends.
void finish(HttpRequest& r) {
  while (!r.done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

class HttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server.server;
    s.Get("/id.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content("com.maker.other", "text/plain"); });
    // The body is 3 * 1024 * 1024 = 3145728 bytes, above the 2097152 the failure test names. Its
    // length is announced in the response header, unlike that of the chunked route.
    s.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(3 * 1024 * 1024, 'a'), "text/plain");
    });
    // A chunked response announces no length, so the limit can only be noticed while data arrives:
    // 32 blocks of 64 KiB make exactly 2097152 bytes, and the next one goes past it.
    s.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        if (offset >= 4 * 1024 * 1024) {
          sink.done();
          return true;
        }
        const std::string block(64 * 1024, 'b');
        return sink.write(block.data(), block.size());
      });
    });
    s.Get("/redirect-http", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/id.txt"); });
    s.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    s.Get("/redirect-ftp", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("ftp://127.0.0.1/x"); });
    // The route points to itself, so following it ends only when the client gives up on redirects.
    s.Get("/redirect-loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/redirect-loop"); });
    s.Get("/icon.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(test::pngBytes(3, 2), "image/png");
    });
    s.Get("/broken.png", [](const httplib::Request&, httplib::Response& res) {
      std::string png = test::pngBytes(16, 16);
      png.resize(png.size() / 2);  // a PNG cut short
      res.set_content(png, "image/png");
    });
    // At one pixel high the raw data is just 2000 * 4 = 8000 bytes, far below the body limit, so
    // the refusal has to come from the picture's width.
    s.Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(test::pngBytes(2000, 1), "image/png");
    });
    // 1000 bytes at 20 ms apiece take about 20 s, far longer than the total limit of one second
    // set below.
    server.serveSlowly("/slow", 1000, 20);
    server.start();
    limits.connectTimeoutSeconds = 2;
    limits.totalTimeoutSeconds = 1;
  }

  // Uses the limits as they stand at the call, so a test may adjust them first. The request has
  // ended on return, whether it succeeded or failed.
  std::unique_ptr<HttpRequest> get(const std::string& path, HttpRequest::Result kind = HttpRequest::Result::Text) {
    auto r = HttpRequest::get(server.base() + path, limits, kind);
    finish(*r);
    return r;
  }

  HttpTestServer server;
  HttpLimits limits;
};

TEST_F(HttpRequestTest, NormalBodyArrivesVerbatim) {
  auto r = get("/id.txt");
  EXPECT_FALSE(r->failed()) << r->error();
  EXPECT_EQ(r->text(), "com.maker.other");
  EXPECT_EQ(r->status(), 200);
}

TEST_F(HttpRequestTest, FailuresAreReportedWithoutABody) {
  struct Case {
    const char* path;
    const char* errorPart;
  } cases[] = {
      {"/missing", "HTTP 404"},
      {"/huge", "body larger than 2097152 bytes"},
      {"/huge-chunked", "body larger than 2097152 bytes"},
      {"/slow", "timed out"},  // past the total limit of one second
      {"/redirect-file", "file"},
      {"/redirect-ftp", "ftp"},
      {"/redirect-loop", "redirect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = get(c.path);
    ASSERT_TRUE(r->failed());
    EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << r->error();
    EXPECT_TRUE(r->text().empty());
  }
}

TEST_F(HttpRequestTest, RedirectsWithinHttpAreFollowed) {
  auto r = get("/redirect-http");
  EXPECT_FALSE(r->failed()) << r->error();
  EXPECT_EQ(r->text(), "com.maker.other");
}

TEST_F(HttpRequestTest, OnlyHttpAddressesAreFetched) {
  auto r = HttpRequest::get("file:///etc/hostname", limits);
  finish(*r);
  EXPECT_TRUE(r->failed());
  EXPECT_TRUE(r->text().empty());
}

TEST_F(HttpRequestTest, PictureResultsAreDecodedAndBounded) {
  auto ok = get("/icon.png", HttpRequest::Result::Picture);
  ASSERT_FALSE(ok->failed()) << ok->error();
  EXPECT_EQ(ok->picture().width, 3);
  EXPECT_EQ(ok->picture().height, 2);
  // Four bytes per pixel: 3 * 2 * 4 = 24. The first byte, checked next, is the default red value
  // of pngBytes.
  EXPECT_EQ(ok->picture().rgba.size(), 3u * 2u * 4u);
  EXPECT_EQ(ok->picture().rgba[0], 200);

  // Three different causes, a PNG cut short, a body that is plain text and a picture too wide,
  // must each leave the picture empty with width 0.
  for (const char* bad : {"/broken.png", "/id.txt", "/big.png"}) {
    SCOPED_TRACE(bad);
    auto r = get(bad, HttpRequest::Result::Picture);
    EXPECT_TRUE(r->failed());
    EXPECT_TRUE(r->picture().rgba.empty());
    EXPECT_EQ(r->picture().width, 0);
  }
}

TEST_F(HttpRequestTest, DestroyingARunningRequestCancelsIt) {
  // Raised from one second so that the time limit cannot end the request before the test destroys
  // it.
  limits.totalTimeoutSeconds = 60;
  auto r = HttpRequest::get(server.base() + "/slow", limits);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(r->done());
  const auto before = std::chrono::steady_clock::now();
  r.reset();  // joins the worker
  // Cancelling wakes the worker at once; without it the join waits for the slow body (20 s)
  // or the total limit (60 s).
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

TEST_F(HttpRequestTest, ConnectionRefusedIsAnError) {
  HttpTestServer closed;  // bound nowhere: take a port and free it again
  closed.start();
  // The address is taken while the server still holds its port; after stop() nothing of this test
  // listens there.
  const std::string base = closed.base();
  closed.stop();
  auto r = HttpRequest::get(base + "/id.txt", limits);
  finish(*r);
  EXPECT_TRUE(r->failed());
}

}  // namespace
}  // namespace wt
