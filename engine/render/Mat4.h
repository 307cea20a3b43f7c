/*
 * Provides the matrix arithmetic for placing, viewing and projecting objects. Vectors are columns,
 * so the right-hand matrix of a product acts first; TRS and ModelMatrix depend on that order. The
 * builders start from the default identity and write only the elements they need to change.
 * ModelMatrix chains TRS matrices up the Transform parents, and NormalMatrix derives from such a
 * matrix the one that keeps normals perpendicular to their surfaces.
 */
#pragma once
#include <cmath>

#include "engine/core/Quat.h"
#include "engine/core/Transform.h"
#include "engine/core/Vec3.h"

namespace ash {

// Column-major 4x4 matrix in the layout GL expects.
struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  // The column is the major index: row 0, column 3 is m[12], the x translation.
  float& operator()(int row, int col) { return m[col * 4 + row]; }
  float operator()(int row, int col) const { return m[col * 4 + row]; }

  Mat4 operator*(const Mat4& o) const {
    // The sums go into a separate matrix, so the result may be assigned back to an operand, as
    // ModelMatrix does.
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int rr = 0; rr < 4; ++rr) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += (*this)(rr, k) * o(k, c);
        r(rr, c) = s;
      }
    return r;
  }
  // Takes w as 1 and ignores the bottom row, so it suits affine matrices. With a Perspective
  // matrix, the divide by w would be left out.
  Vec3 TransformPoint(Vec3 p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }

  static Mat4 Translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
    return r;
  }
  static Mat4 Scaling(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x, r.m[5] = s.y, r.m[10] = s.z;
    return r;
  }
  static Mat4 Rotation(Quat q) {
    Mat4 r;
    // The columns of a rotation matrix are the rotated unit axes. A quarter turn about z sends x
    // to (0, 1, 0), which becomes the first column.
    Vec3 x = q * Vec3{1, 0, 0}, y = q * Vec3{0, 1, 0}, z = q * Vec3{0, 0, 1};
    r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
    r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
    r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
    return r;
  }
  // Scales first, then rotates, then moves. With scale 2, a quarter turn about z and translation
  // (5, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 2, 0) and finally (5, 2, 0).
  static Mat4 TRS(Vec3 t, Quat q, Vec3 s) { return Translation(t) * Rotation(q) * Scaling(s); }
  // GL perspective (right-handed eye space looking down -z).
  static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
    Mat4 r;
    // Dividing by 360 rather than 180 halves the angle as it converts to radians: 90 degrees gives
    // tan 45 and f = 1.
    float f = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
    r.m[0] = f / aspect;
    r.m[5] = f;
    // Together with m[14] this maps the near plane to depth -1 and the far plane to 1 after the
    // divide. For near 1 and far 3 they are -2 and -3: z = -3 gives 3, over w = 3. The planes must
    // differ.
    r.m[10] = (farZ + nearZ) / (nearZ - farZ);
    r.m[11] = -1;
    r.m[14] = 2 * farZ * nearZ / (nearZ - farZ);
    // Clears the identity's 1, which would otherwise be added to w; w must be exactly -z.
    r.m[15] = 0;
    return r;
  }
  // General inverse; identity for singular matrices.
  Mat4 Inverse() const {
    const float* a = m;
    float inv[16];
    // The entries of inv are cofactors already in transposed position, so dividing by the
    // determinant is all that remains.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column of the matrix, reusing the cofactors just computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The limit is absolute, so very small scales count as singular too: a uniform scale of 1e-7
    // has determinant 1e-21 and yields the identity.
    if (std::abs(det) < 1e-20f) return r;
    for (int i = 0; i < 16; ++i) r.m[i] = inv[i] / det;
    return r;
  }
  // Inverse of a rigid transform (rotation and translation only).
  Mat4 RigidInverse() const {
    Mat4 r;
    // A rotation's transpose is its inverse. Scale breaks that, so scaled matrices need Inverse.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r(i, j) = (*this)(j, i);
    // Turns the negated translation by the transposed rotation, so it must follow the loop above.
    // Without rotation, (1, 2, 3) becomes (-1, -2, -3).
    for (int i = 0; i < 3; ++i) r(i, 3) = -(r(i, 0) * m[12] + r(i, 1) * m[13] + r(i, 2) * m[14]);
    return r;
  }
};

// Inverse-transpose of the upper 3x3 (normal matrix), column-major 3x3.
inline void NormalMatrix(const Mat4& a, float out[9]) {
  float a00 = a(0, 0), a01 = a(0, 1), a02 = a(0, 2), a10 = a(1, 0), a11 = a(1, 1), a12 = a(1, 2),
        a20 = a(2, 0), a21 = a(2, 1), a22 = a(2, 2);
  float c00 = a11 * a22 - a12 * a21, c01 = a12 * a20 - a10 * a22, c02 = a10 * a21 - a11 * a20;
  float det = a00 * c00 + a01 * c01 + a02 * c02;
  // A flattened matrix gives all zeros instead of infinities, so a shader can receive a
  // zero-length normal.
  float inv = std::abs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // Inverse-transpose equals the cofactor matrix over the determinant.
  float cof[3][3] = {{c00, c01, c02},
                     {a02 * a21 - a01 * a22, a00 * a22 - a02 * a20, a01 * a20 - a00 * a21},
                     {a01 * a12 - a02 * a11, a02 * a10 - a00 * a12, a00 * a11 - a01 * a10}};
  // For a scale of (2, 1, 1) the diagonal comes out as 0.5, 1, 1: normals shrink along the
  // stretched axis.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[c * 3 + r] = cof[r][c] * inv;
}

// Local to world, composed from the local poses up the parents.
inline Mat4 ModelMatrix(const Transform& t) {
  Mat4 m = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
  // Each parent goes on the left, so the child's pose acts first. Multiplying whole matrices also
  // keeps the shear of a rotated child under an unevenly scaled parent, which a single TRS can't
  // express.
  for (const Transform* p = t.parent(); p; p = p->parent())
    m = Mat4::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
  return m;
}

}  // namespace ash
