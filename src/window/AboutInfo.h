// The maker's details shown on the About page, kept in one place.
#pragma once

namespace about {
constexpr const char* Homepage = "https://velmora.example.jp/";
constexpr const char* MailAddress = "support@velmora.example.jp";
constexpr const char* RightsNotice = "Copyright (C) 2026 Velmora 開発チーム";
}  // namespace about
