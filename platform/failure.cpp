#include "platform/failure.h"

#include <utility>

namespace vd {

Failure::Failure(std::string text, std::string place)
    : text_(std::move(text)), place_(std::move(place)) {}

void Fail(const std::string& text, const std::string* place) {
  throw Failure(text, place != nullptr ? *place : std::string());
}

void Fail(const std::string& text, const std::string& place) { throw Failure(text, place); }

}  // namespace vd
