// SPDX-License-Identifier: MIT
#include "output/xml_text.h"

namespace hg::output {

namespace {

constexpr std::string_view kReplacement = "\uFFFD";

// The length of the UTF-8 sequence starting at `at` and its code point, or 0
// when the bytes there are no well-formed sequence.
std::size_t sequence(std::string_view text, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  char32_t least = 0;
  // An ASCII byte is its own code point and needs no continuation bytes.
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
    least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    least = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text counts as malformed.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // The `least` bound rejects overlong forms: E0 80 80 decodes to 0, under 0x800. Surrogates pass
  // here and are caught by allowed().
  if (code < least || code > 0x10FFFF) return 0;
  return length;
}

bool allowed(char32_t c) {
  if (c == 0x9 || c == 0xA || c == 0xD) return true;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  if (c >= 0xD800 && c <= 0xDFFF) return false;
  return c != 0xFFFE && c != 0xFFFF;
}

template <typename Escape>
std::string filtered(std::string_view text, Escape escape) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t length = sequence(text, at, code);
    // Each byte that starts no valid sequence becomes one U+FFFD, and the scan goes on at the next
    // byte. A broken three-byte sequence can therefore give up to three replacements.
    if (length == 0) {
      out += kReplacement;
      ++at;
      continue;
    }
    if (!allowed(code)) {
      out += kReplacement;
    } else if (length > 1 || !escape(text[at], out)) {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

}  // namespace

void keepXmlCharacters(std::string& document) {
  for (std::size_t at = 0; at < document.size();) {
    char32_t code = 0;
    const std::size_t length = sequence(document, at, code);
    // The first bad character causes one full rewrite through filtered(). A document without one
    // is left untouched and is never copied.
    if (length == 0 || !allowed(code)) {
      // An escape that never claims a byte copies every allowed character as it is, so the markup
      // survives.
      document = filtered(document, [](char, std::string&) { return false; });
      return;
    }
    at += length;
  }
}

std::string xmlText(std::string_view text) {
  return filtered(text, [](char c, std::string& out) {
    switch (c) {
      case '&':
        out += "&amp;";
        return true;
      case '<':
        out += "&lt;";
        return true;
      case '>':
        out += "&gt;";
        return true;
      case '"':
        out += "&quot;";
        return true;
      default:
        return false;
    }
  });
}

}  // namespace hg::output
