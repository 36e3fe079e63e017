/*
 * Checks that `HttpClient` refuses an HTTPS server with a self-signed certificate. The test makes
 * a key and certificate with the openssl tool, serves them from a second thread, and asks for the
 * same page twice: once with checking turned off, as a control, and once through the engine's
 * client.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <thread>

#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "support/TempDir.h"

namespace {

// A server whose certificate no authority signed must be refused: certificate checks stay on.
TEST(Https, ASelfSignedServerIsRefused) {
    testsupport::TempDir dir;
    const std::string key = (dir / "key.pem").string();
    const std::string cert = (dir / "cert.pem").string();
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' > /dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
        GTEST_SKIP() << "openssl cannot make a test certificate";
    }
    httplib::SSLServer server(cert.c_str(), key.c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hello", "text/plain"); });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // The server starts on the other thread, so the requests, and the stop at the end, wait until
    // it is accepting.
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    // The server itself answers when nobody checks it...
    httplib::SSLClient unchecked("127.0.0.1", port);
    unchecked.enable_server_certificate_verification(false);
    auto direct = unchecked.Get("/hello");
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->body, "hello");

    // ...but the engine's client checks and refuses.
    engine::Log::SetStderrEnabled(false);
    engine::HttpRequest request;
    request.url = "https://127.0.0.1:" + std::to_string(port) + "/hello";
    request.timeoutSeconds = 10;
    const auto response = engine::HttpClient::SendBlocking(request);
    EXPECT_EQ(response.error, engine::HttpErrorKind::Network);
    EXPECT_TRUE(response.body.empty());
    // `Network` alone would also fit a dead connection; the text has to name the certificate to
    // show why the request failed.
    EXPECT_NE(response.errorText.find("certificate"), std::string::npos) << response.errorText;
    engine::Log::Reset();

    // `listen_after_bind` returns only once the server is stopped, so the join has to come second.
    server.stop();
    thread.join();
}

} // namespace
