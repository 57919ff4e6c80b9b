// SPDX-License-Identifier: MIT
#pragma once

#include <initializer_list>
#include <string_view>

#include "game/run.h"

namespace vd {

// Appends one line to Today.Vda (created when missing).
void AddNews(Run& run, std::string_view text);
// The same for a line made of parts.
void AddNews(Run& run, std::initializer_list<std::string_view> parts);

// Puts a message into the lowest free slot of Message.Vda, 1..MessageSlots: From and To rounded
// to integers, the text cut or blank-padded to 80 bytes. With no free slot it is dropped.
void SendMessage(Run& run, float from, float to, std::string_view text);
// The same for a text made of parts.
void SendMessage(Run& run, float from, float to, std::initializer_list<std::string_view> parts);

}  // namespace vd
