#pragma once

#include <vector>

// One animated number of an illustration: values at key times (seconds of the demo), each
// segment between two keys eased by the interface's motion curve or run linearly. Before the
// first key it holds the first value, after the last key the last value.
class KeyframeTrack {
public:
    // `values` and `times` have the same, non-zero length; `times` ascend.
    KeyframeTrack(std::vector<double> values, std::vector<double> times, bool linear = false);

    double valueAt(double seconds) const;
    double finalValue() const { return m_values.back(); }

private:
    std::vector<double> m_values;
    std::vector<double> m_times;
    bool m_linear;
};
