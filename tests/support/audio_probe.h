#pragma once
// Measures on rendered 16-bit stereo samples, for the tests of the mixer and of the race's
// sound: the fundamental, the loudness, the largest step between neighbouring samples (a click
// shows as a step far above what the sound itself makes).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace test_support {

// The fundamental of the left channel by autocorrelation between loHz and hiHz.
inline double pitchOf(const std::vector<int16_t>& s, int rate = 44100, double loHz = 20.0, double hiHz = 1000.0) {
    const size_t n = s.size() / 2;
    double best = -1e300;
    int bestLag = 0;
    const int shortest = int(rate / hiHz), longest = int(rate / loHz);
    for (int lag = shortest; lag <= longest && size_t(lag) < n; ++lag) {
        double sum = 0.0;
        for (size_t i = 0; i + size_t(lag) < n; ++i) sum += double(s[2 * i]) * s[2 * (i + size_t(lag))];
        sum /= double(n - size_t(lag));
        // A slight preference for the shorter lag, so a period is never taken for its double.
        sum *= 1.0 - 0.1 * lag / double(longest);
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    return bestLag > 0 ? double(rate) / bestLag : 0.0;
}

inline int peakOf(const std::vector<int16_t>& s) {
    int p = 0;
    for (int16_t v : s) p = std::max(p, std::abs(int(v)));
    return p;
}

inline double rmsOf(const std::vector<int16_t>& s) {
    double sum = 0.0;
    for (int16_t v : s) sum += double(v) * v;
    return s.empty() ? 0.0 : std::sqrt(sum / double(s.size()));
}

inline int largestStep(const std::vector<int16_t>& s, int channel) {
    int step = 0;
    for (size_t i = 2 + size_t(channel); i < s.size(); i += 2) step = std::max(step, std::abs(s[i] - s[i - 2]));
    return step;
}

} // namespace test_support
