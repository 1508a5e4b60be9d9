// The C++ source of the shape table: per figure a point block and a colour
// block as bytes, then the table of entries with its null terminator.
#pragma once

#include <string>
#include <vector>

#include "tools/shapegen/figure.h"

namespace shapegen {

// "Smiley face" -> "smileyFace".
std::string identifierFor(const std::string& name);

std::string tableSource(const std::vector<Figure>& figures);

} // namespace shapegen
