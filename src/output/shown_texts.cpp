// SPDX-License-Identifier: MIT
#include "output/shown_texts.h"

#include <algorithm>

#include "numeric/faults.h"

namespace hg::output {

namespace {

// The bytes of the UTF-8 character that starts with `lead` (1 for a byte that
// starts none: it is then shown as U+FFFD).
std::size_t characterBytes(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return lead < 0xF8 ? 4 : 1;
}

}  // namespace

std::string shownIn(std::string_view message, std::vector<std::string> texts) {
  constexpr std::size_t kShownCharacters = 1000;
  // The longest first: a text that holds another is shown as a whole.
  std::erase_if(texts, [](const std::string& t) { return t.empty(); });
  std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
  std::string shown;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < message.size();) {
    if (characters >= kShownCharacters) {
      shown += "\u2026";
      break;
    }
    const auto text = std::find_if(texts.begin(), texts.end(),
                                   [&](const std::string& t) { return message.substr(at, t.size()) == t; });
    if (text != texts.end()) {
      shown += numeric::shownText(*text);
      characters += std::min<std::size_t>(text->size(), 41);
      at += text->size();
      continue;
    }
    // One character through the same rule: it is never cut there.
    const std::size_t bytes = std::min(characterBytes(static_cast<unsigned char>(message[at])), message.size() - at);
    shown += numeric::shownText(std::string(message.substr(at, bytes)));
    ++characters;
    at += bytes;
  }
  return shown;
}

bool shownAsIs(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t bytes = std::min(characterBytes(static_cast<unsigned char>(text[at])), text.size() - at);
    const std::string character(text.substr(at, bytes));
    if (numeric::shownText(character) != character) return false;
    at += bytes;
  }
  return true;
}

}  // namespace hg::output
