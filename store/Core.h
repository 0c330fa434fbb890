// Small utilities of the store: the shuffle the roulette and the progressive unlock draw with, the
// clock in whole seconds and the short forms of large numbers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"

namespace crease {

class Core {
  public:
    // In place, every order equally likely (Fisher-Yates), on the engine's shared generator.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::size_t j = static_cast<std::size_t>(
                engine::Random::Range(static_cast<int>(i), static_cast<int>(list.size())));
            std::swap(list[i], list[j]);
        }
        return list;
    }
    // Whole seconds since 1970-01-01 00:00:00 UTC.
    static std::int32_t CurrentTime();
    static const std::map<long long, std::string>& abbrevations();
};

}  // namespace crease
