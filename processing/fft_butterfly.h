#pragma once
// The one butterfly of the transforms (fft1d.h): sums and differences in single precision, the
// difference turned by the twiddle (ur, ui) in double precision and stored as a float.

#include "platform/simd_dispatch.h"

VARNEL_VECTOR_INLINE void FftButterfly(float& ar, float& ai, float& br, float& bi, double ur,
                                       double ui) {
    const float xr = ar, xi = ai, yr = br, yi = bi;
    ar = xr + yr;
    ai = xi + yi;
    const float dr = xr - yr, di = xi - yi;
    br = static_cast<float>(static_cast<double>(dr) * ur - static_cast<double>(di) * ui);
    bi = static_cast<float>(static_cast<double>(dr) * ui + static_cast<double>(di) * ur);
}

// u = u x w, the twiddle's step after each butterfly position.
inline void FftTwiddleStep(double& ur, double& ui, double wr, double wi) {
    const double t = ur * wr - ui * wi;
    ui = ur * wi + ui * wr;
    ur = t;
}
