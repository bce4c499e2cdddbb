// SPDX-License-Identifier: MIT
// Texts inside an XML document (KML, SVG, the metadata of a PDF).
//
// XML 1.0 allows tab, line feed, carriage return and the characters from
// U+0020 on, less the surrogates and U+FFFE, U+FFFF: a single other character
// makes the whole document unreadable. A name taken from a coordinate
// reference, a chart file or the user may hold any of them, so every text
// goes in through these functions.
#pragma once

#include <string>
#include <string_view>

namespace hg::output {

// `text` with every character XML does not allow, every other control
// character (DEL, U+0080 to U+009F) and every byte that is not UTF-8 replaced
// by U+FFFD. Markup is left as it is: for a whole document already escaped,
// which is copied only when it holds such a character.
void keepXmlCharacters(std::string& document);

// The same, with &, <, > and " escaped: a text for an element or an attribute.
std::string xmlText(std::string_view text);

}  // namespace hg::output
