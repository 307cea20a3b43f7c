#pragma once
#include <vector>

namespace ash::testing_support {

// Encodes interleaved float samples as an Ogg Vorbis file with libvorbisenc, for
// tests and seed files that need layouts the shipped assets do not have.
std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, int channels, int sampleRate);

// Sets the granule position (the sample count it claims) of the file's last page,
// with a valid page checksum, as a file that lies about its length would.
void SetLastGranule(std::vector<unsigned char>& file, long long granule);

}  // namespace ash::testing_support
