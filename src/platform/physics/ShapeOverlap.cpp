#include "platform/physics/ShapeOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace Platform::PhysicsDetail {
namespace {

float Dot(glm::vec3 a, glm::vec3 b) {
    return glm::dot(a, b);
}

float PointSegmentDistance2(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float len2 = Dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 d = a + ab * t - p;
    return Dot(d, d);
}

// Closest points of two segments (the classic clamped solution of the 2x2 system).
float SegmentSegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
    constexpr float kEps = 1e-12f;
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
    float s = 0.0f, t = 0.0f;
    if (a <= kEps && e <= kEps) return Dot(r, r);
    if (a <= kEps) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= kEps) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > kEps * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
    return Dot(d, d);
}

glm::vec3 ToBoxSpace(const WorldShape& box, glm::vec3 p) {
    const glm::vec3 d = p - box.center;
    return {Dot(d, box.axes[0]), Dot(d, box.axes[1]), Dot(d, box.axes[2])};
}

float PointBoxDistance2(glm::vec3 local, glm::vec3 half) {
    const glm::vec3 outside = glm::max(glm::abs(local) - half, glm::vec3(0.0f));
    return Dot(outside, outside);
}

// Squared distance from the segment a + t (b - a), t in [0, 1], to a box centred at the origin, in
// the box's space. Along the segment it is a convex piecewise quadratic whose pieces change where
// the segment crosses a face plane; the minimum of each piece is found in closed form.
float SegmentBoxDistance2(glm::vec3 a, glm::vec3 b, glm::vec3 half) {
    const glm::vec3 d = b - a;
    std::array<float, 8> cuts{};
    int n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) continue;
        for (const float plane : {-half[i], half[i]}) {
            const float t = (plane - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i) // at most eight: insertion sort
        for (int k = i; k > 0 && cuts[k - 1] > cuts[k]; --k)
            std::swap(cuts[k - 1], cuts[k]);
    auto at = [&](float t) { return PointBoxDistance2(a + d * t, half); };
    float best = std::min(at(0.0f), at(1.0f));
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k], t1 = cuts[k + 1];
        if (t1 <= t0) continue;
        // On this piece each axis is either inside its slab or beyond one face for all t.
        const glm::vec3 mid = a + d * (0.5f * (t0 + t1));
        float qa = 0.0f, qb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            float offset = 0.0f;
            if (mid[i] > half[i])
                offset = a[i] - half[i];
            else if (mid[i] < -half[i])
                offset = a[i] + half[i];
            else
                continue;
            qa += d[i] * d[i];
            qb += 2.0f * d[i] * offset;
        }
        if (qa <= 0.0f) continue; // constant on the piece: its ends were or will be measured
        best = std::min(best, at(std::clamp(-qb / (2.0f * qa), t0, t1)));
    }
    return best;
}

// Separating axis test: three face normals of each box and their nine edge cross products.
bool BoxesOverlap(const WorldShape& x, const WorldShape& y) {
    constexpr float kEps = 1e-6f; // keeps near-parallel edge pairs from inventing a separating axis
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = Dot(x.axes[i], y.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEps;
        }
    const glm::vec3 tw = y.center - x.center;
    const float t[3] = {Dot(tw, x.axes[0]), Dot(tw, x.axes[1]), Dot(tw, x.axes[2])};
    const glm::vec3& a = x.half;
    const glm::vec3& b = y.half;
    for (int i = 0; i < 3; ++i) {
        const float rb = b[0] * absR[i][0] + b[1] * absR[i][1] + b[2] * absR[i][2];
        if (std::abs(t[i]) > a[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = a[0] * absR[0][j] + a[1] * absR[1][j] + a[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + b[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = a[i1] * absR[i2][j] + a[i2] * absR[i1][j];
            const float rb = b[j1] * absR[i][j2] + b[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

} // namespace

bool ShapesOverlap(const WorldShape& p, const WorldShape& q) {
    // Order the pair by kind (Box < Sphere < Capsule) so each combination has one case.
    const bool swap = static_cast<int>(p.kind) > static_cast<int>(q.kind);
    const WorldShape& x = swap ? q : p;
    const WorldShape& y = swap ? p : q;
    switch (x.kind) {
    case ShapeKind::Box:
        switch (y.kind) {
        case ShapeKind::Box:
            return BoxesOverlap(x, y);
        case ShapeKind::Sphere:
            return PointBoxDistance2(ToBoxSpace(x, y.center), x.half) <= y.radius * y.radius;
        case ShapeKind::Capsule:
            return SegmentBoxDistance2(ToBoxSpace(x, y.SegmentA()), ToBoxSpace(x, y.SegmentB()), x.half) <=
                   y.radius * y.radius;
        }
        break;
    case ShapeKind::Sphere: {
        const float reach = x.radius + y.radius;
        if (y.kind == ShapeKind::Sphere) {
            const glm::vec3 d = x.center - y.center;
            return Dot(d, d) <= reach * reach;
        }
        return PointSegmentDistance2(x.center, y.SegmentA(), y.SegmentB()) <= reach * reach;
    }
    case ShapeKind::Capsule: {
        const float reach = x.radius + y.radius;
        return SegmentSegmentDistance2(x.SegmentA(), x.SegmentB(), y.SegmentA(), y.SegmentB()) <=
               reach * reach;
    }
    }
    return false;
}

// Whether the segment from `from` by `delta` (fractions 0..maxFraction) meets the box.
bool SegmentHitsBounds(glm::vec3 from, glm::vec3 delta, float maxFraction, const Aabb& box) {
    float t0 = 0.0f, t1 = maxFraction;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(delta[i]) < 1e-12f) {
            if (from[i] < box.lo[i] || from[i] > box.hi[i]) return false;
            continue;
        }
        float a = (box.lo[i] - from[i]) / delta[i], b = (box.hi[i] - from[i]) / delta[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

} // namespace Platform::PhysicsDetail
