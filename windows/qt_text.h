// The model's texts (UTF-8) as Qt's.
#pragma once

#include <QString>

#include <string>

[[nodiscard]] inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }
