// The phone page, built into the program from page.html.
#pragma once

#include <string>
#include <string_view>

namespace party {

// The page with `nonce` on its style and script, as the Content-Security-Policy names it.
std::string page_html(std::string_view nonce);

}  // namespace party
