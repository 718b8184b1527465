#pragma once
// URL-encoded text, as a query or a form's body carries it, and the checks
// its values pass before they reach the database.

#include "WebRequest.h"

#include <string>
#include <string_view>

// Adds the decoded name=value pairs of `text` ("a=1&b=%E4%B8%AD+x") to
// `out`; false when a name or value is not well-formed text (IsText).
bool ReadUrlEncoded(std::string_view text, NameValues &out);

// UTF-8 without overlong forms, surrogates or a NUL: text the database
// stores.
bool IsText(std::string_view bytes);

// The text with everything but letters, digits and -._~ as %XX.
std::string UrlEncode(std::string_view text);
