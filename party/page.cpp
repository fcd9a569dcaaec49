// The page's text comes from the generated page_text.h; its nonce marks are filled in here.
#include "party/page.h"

#include "page_text.h"

namespace party {

std::string page_html(std::string_view nonce) {
  static constexpr std::string_view MARK = "@NONCE@";
  std::string page(PAGE_TEXT);
  for (std::size_t at = page.find(MARK); at != std::string::npos; at = page.find(MARK, at))
    page.replace(at, MARK.size(), nonce);
  return page;
}

}  // namespace party
