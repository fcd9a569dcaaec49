// Behind a reverse proxy: the proxy's address read strictly, and the client's address believed only
// from a proxy of this machine. The server's part is in edge_test.cpp.
#include <gtest/gtest.h>

#include "party/net/forwarded.h"
#include "party/net/public_url.h"

namespace party {
namespace {

TEST(PublicUrlTest, AGoodAddressGivesTheLinkTheOriginAndTheHostsItAnswersTo) {
  const struct {
    const char* url;
    const char* link;
    const char* origin;
    std::vector<std::string> hosts;  // the Hosts that name the site
  } cases[] = {
      {"https://party.example/",
       "https://party.example/",
       "https://party.example",
       {"party.example", "PARTY.example:443"}},
      {"HTTPS://Party.Example",
       "https://party.example/",
       "https://party.example",
       {"party.example"}},
      {"https://party.example:8443/",
       "https://party.example:8443/",
       "https://party.example:8443",
       {"party.example:8443"}},
      {"https://party.example:443",
       "https://party.example:443/",
       "https://party.example",
       {"party.example", "party.example:443"}},
      {"http://192.0.2.7:8080/",
       "http://192.0.2.7:8080/",
       "http://192.0.2.7:8080",
       {"192.0.2.7:8080"}},
      {"https://[2001:DB8::1]:8443/",
       "https://[2001:db8::1]:8443/",
       "https://[2001:db8::1]:8443",
       {"[2001:db8::1]:8443"}},
  };
  for (const auto& c : cases) {
    std::string problem;
    const std::optional<PublicUrl> url = parse_public_url(c.url, problem);
    ASSERT_TRUE(url) << c.url << ": " << problem;
    EXPECT_EQ(url->link(), c.link);
    EXPECT_EQ(url->origin(), c.origin);
    for (const std::string& host : c.hosts) EXPECT_TRUE(url->named_by(host)) << host;
    for (const char* other : {"", "other.example", "party.example:1", "party.example.evil"})
      EXPECT_FALSE(url->named_by(other)) << c.url << " named by " << other;
  }
  std::string problem;
  EXPECT_FALSE(parse_public_url("https://party.example:8443", problem)->named_by("party.example"));
}

TEST(PublicUrlTest, AnythingElseIsRefusedWithItsFault) {
  const struct {
    const char* url;
    const char* problem;
  } cases[] = {
      {"party.example", "needs an address that starts with https:// or http://"},
      {"ftp://party.example/", "needs an address that starts with https:// or http://"},
      {"wss://party.example/", "needs an address that starts with https:// or http://"},
      {"https://ann:secret@party.example/", "takes no user name, query or fragment"},
      {"https://party.example/?room=ACDEF", "takes no user name, query or fragment"},
      {"https://party.example/#ACDEF", "takes no user name, query or fragment"},
      {"https://party.example/morv/", "takes no path: the proxy passes its site's root"},
      {"https://party.example//", "takes no path: the proxy passes its site's root"},
      {"https://party.example:/", "needs a port from 1 to 65535"},
      {"https://party.example:0/", "needs a port from 1 to 65535"},
      {"https://party.example:65536/", "needs a port from 1 to 65535"},
      {"https://party.example:84x/", "needs a port from 1 to 65535"},
      {"https:///", "needs a host name"},
      {"https://party..example/", "needs a host name"},
      {"https://-party.example/", "needs a host name"},
      {"https://party_example/", "needs a host name"},
      {"https://party.example /", "needs a host name"},
      {"https://2001:db8::1/", "needs a host name"},
      {"https://[2001:db8::g]/", "needs a host name"},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(parse_public_url(c.url, problem)) << c.url;
    EXPECT_TRUE(problem.starts_with(c.problem)) << c.url << ": " << problem;
  }
}

// Only a peer on the loopback, and only behind a proxy, names its client; the server's own tests
// cover the loopback, these the peers it cannot make.
TEST(ForwardedTest, OnlyAProxyOfThisMachineNamesTheClient) {
  const struct {
    const char* peer;
    bool behind_proxy;
    const char* client;
  } cases[] = {
      {"127.0.0.1", true, "203.0.113.7"},   {"::1", true, "203.0.113.7"},
      {"127.0.0.1", false, "127.0.0.1"},    {"192.0.2.1", true, "192.0.2.1"},
      {"2001:db8::1", true, "2001:db8::1"}, {"::ffff:192.0.2.1", true, "::ffff:192.0.2.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(client_address(c.peer, c.behind_proxy, "198.51.100.1, 203.0.113.7", ""), c.client)
        << c.peer;
    EXPECT_EQ(client_address(c.peer, c.behind_proxy, "", "203.0.113.7"), c.client) << c.peer;
  }
}

}  // namespace
}  // namespace party
