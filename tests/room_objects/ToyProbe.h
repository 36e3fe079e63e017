#pragma once
// What a slot-order probe of a toy recorded, read per operation. Header only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room_objects/ToyBase.h"

namespace roomtest {

// The parts of one operation that ran, in order: true for the frame's, false for the toy's own.
inline std::vector<bool> PartsOf(const std::vector<ToyBase::SlotCall>& calls, int slot) {
    std::vector<bool> parts;
    for (const ToyBase::SlotCall& c : calls)
        if (c.slot == slot) parts.push_back(c.frame);
    return parts;
}
// Every run of the operation is the frame's part then the toy's ("+"), the toy's then the frame's ("-"),
// the toy's alone ("own") or the frame's alone ("frame").
inline ::testing::AssertionResult Runs(const std::vector<ToyBase::SlotCall>& calls, int slot, const std::string& how) {
    const std::vector<bool> parts = PartsOf(calls, slot);
    if (parts.empty()) return ::testing::AssertionFailure() << "slot " << slot << " never ran";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool ok = true;
        if (how == "own") ok = !parts[i];
        else if (how == "frame") ok = parts[i];
        else if (how == "+") ok = parts[i] == (i % 2 == 0) && parts.size() % 2 == 0;
        else if (how == "-") ok = parts[i] == (i % 2 == 1) && parts.size() % 2 == 0;
        if (!ok) {
            std::string seen;
            for (bool p : parts) seen += p ? 'F' : 't';
            return ::testing::AssertionFailure() << "slot " << slot << " is not " << how << ": " << seen;
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace roomtest
