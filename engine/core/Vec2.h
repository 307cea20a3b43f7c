/*
 * Provides float 2D vector arithmetic as constant expressions where possible; only += modifies its
 * operand, and Length and Normalized stay outside constexpr because they use std::sqrt.
 */
#pragma once
#include <cmath>

namespace ash {

struct Vec2 {
  float x = 0, y = 0;

  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vec2 Zero() { return {0, 0}; }

  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  // Skips the square root, which is enough for comparing lengths: (3, 4) gives 25 here and 5 from
  // Length.
  constexpr float SqrLength() const { return x * x + y * y; }
  // Unit vector, or zero for vectors shorter than 1e-5.
  Vec2 Normalized() const {
    float len = Length();
    return len > 1e-5f ? *this / len : Zero();
  }
};

}  // namespace ash
