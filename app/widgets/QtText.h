#pragma once

#include <QString>
#include <string_view>

#include "data02/storage/Text.h"

// Every window shows the data layer's texts through here, so a name written
// in Windows-1252 shows as the same name as its UTF-8 spelling.
inline QString qText(std::string_view text) {
    return QString::fromStdU32String(qff::decodeText(text));
}
