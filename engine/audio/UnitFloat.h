#pragma once
namespace ash {

// A float that every write keeps within 0..1 (NaN becomes 0). Reads as a float, so
// `source->volume -= 0.3f * dt` and `source->volume < 1` work as on a plain float.
class UnitFloat {
 public:
  constexpr UnitFloat(float v = 0) : v_(Clamp(v)) {}
  constexpr operator float() const { return v_; }
  constexpr UnitFloat& operator=(float v) {
    v_ = Clamp(v);
    return *this;
  }
  constexpr UnitFloat& operator+=(float d) { return *this = v_ + d; }
  constexpr UnitFloat& operator-=(float d) { return *this = v_ - d; }
  constexpr UnitFloat& operator*=(float f) { return *this = v_ * f; }
  constexpr UnitFloat& operator/=(float f) { return *this = v_ / f; }

 private:
  static constexpr float Clamp(float v) { return v > 0 ? (v < 1 ? v : 1) : 0; }
  float v_;
};

}  // namespace ash
