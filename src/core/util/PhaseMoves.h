#pragma once

#include <algorithm>
#include <initializer_list>
#include <span>

// A lifecycle's move table as data: for each target phase, the phases it may be reached from.
template <class Phase>
struct PhaseMove {
  Phase to;
  std::initializer_list<Phase> from;
};

// Whether the table lets `from` move to `to`; a phase the table never names as a target is reached
// from nowhere.
template <class Phase>
bool phaseMoveAllowed(std::span<const PhaseMove<Phase>> moves, Phase from, Phase to) {
  for (const auto& move : moves) {
    if (move.to == to) return std::ranges::find(move.from, from) != move.from.end();
  }
  return false;
}
