// SPDX-FileCopyrightText: 2026 Varnel contributors
// SPDX-License-Identifier: MIT
#include "core/live/pairing_address.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace varnel::live {
namespace {

std::string refusalOf(const std::string& text) {
  const auto address = base::Url::parse(text);
  return address ? refusalOfPairingAddress(*address).value_or("") : "not a URL";
}

TEST(PairingAddress, TakesAHostByHttpOrHttps) {
  for (const char* text : {"http://10.0.0.2:8765", "https://host.example", "HTTPS://Host/under/a@path",
                           "http://[::1]:1", "http://host?at=@"}) {
    EXPECT_EQ(refusalOf(text), "") << text;
  }
}

TEST(PairingAddress, SaysWhatIsWrongWithAnyOther) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ftp://host", "not http"},
      {"file:///etc/hosts", "not http"},
      {"httpx://host", "not http"},
      {"host:8765", "not http"},
      {"//host", "not http"},
      {"host/path", "not http"},
      {"http:host", "without a host"},
      {"http:///path", "without a host"},
      {"https://:8765", "without a host"},
      {"http://me@host", "user name"},
      {"http://me:word@host:1", "user name"},
      {"http://good.example@evil", "user name"},
      {"http://@host", "user name"},
  };
  for (const auto& [text, reason] : cases) EXPECT_THAT(refusalOf(text), testing::HasSubstr(reason)) << text;
}

}  // namespace
}  // namespace varnel::live
