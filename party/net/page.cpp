// The pages' texts come from the generated page_text.h and screen_text.h; their nonce marks and
// the table of questions are filled in here.
#include "party/net/page.h"

#include "page_text.h"
#include "party/net/questions.h"
#include "screen_text.h"

namespace party {

namespace {

void fill(std::string& page, std::string_view mark, std::string_view text) {
  for (std::size_t at = page.find(mark); at != std::string::npos;
       at = page.find(mark, at + text.size()))
    page.replace(at, mark.size(), text);
}

}  // namespace

std::string page_html(std::string_view nonce) {
  std::string page(PAGE_TEXT);
  fill(page, "@NONCE@", nonce);
  fill(page, "@QUESTIONS@", question_table().dump());
  return page;
}

std::string screen_page_html(std::string_view nonce) {
  std::string page(SCREEN_TEXT);
  fill(page, "@NONCE@", nonce);
  return page;
}

}  // namespace party
