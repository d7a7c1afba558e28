#include "processing/log_kernels.h"

#include <cmath>

double LogSigma(int scale) {
    return 1.5 + 0.5 * scale;
}

LogKernel MakeLogKernel(int scale) {
    LogKernel k;
    k.size = kLogKernelSize[static_cast<std::size_t>(scale)];
    const double sigma = LogSigma(scale);
    const double s2 = sigma * sigma;
    const double s4 = s2 * s2;
    const std::int32_t half = k.size / 2;
    k.taps.resize(static_cast<std::size_t>(k.size) * k.size);
    for (std::int32_t a = 0; a < k.size; ++a)
        for (std::int32_t b = 0; b < k.size; ++b) {
            const double dy = a - half, dx = b - half;
            const double r2 = dx * dx + dy * dy;
            k.taps[static_cast<std::size_t>(a * k.size + b)] =
                (r2 / s4 - 2.0 / s2) * std::exp(-r2 / (2.0 * s2));
        }
    return k;
}
