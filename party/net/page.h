// The pages built into the program: the phone page from page.html, the shared screen's from
// screen.html.
#pragma once

#include <string>
#include <string_view>

namespace party {

// The page with `nonce` on its style and script, as the Content-Security-Policy names it.
std::string page_html(std::string_view nonce);
// The shared screen's page (/screen), likewise.
std::string screen_page_html(std::string_view nonce);

}  // namespace party
