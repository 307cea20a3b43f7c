/*
 * Encodes interleaved float samples as an Ogg Vorbis file in memory, and can rewrite the end
 * position stored in such a file. Encoder packets enter an Ogg stream, and its pages are appended
 * to the output as they fill.
 */
#include "tests/support/OggEncoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdlib>
#include <cstring>

namespace ash::testing_support {

namespace {
// Copies at once, because a page only points into libogg's buffers, which later calls reuse.
void Append(std::vector<unsigned char>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<unsigned char> EncodeOgg(const std::vector<float>& samples, int channels, int sampleRate) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, sampleRate, 0.1f) != 0) std::abort();
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::vector<unsigned char> out;
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);
  // Flushing forces the three headers out, so audio starts on a fresh page as Vorbis requires.
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) Append(out, page);

  const long frames = long(samples.size()) / channels;
  // The bound is inclusive to allow one last pass with n = 0: 2500 frames go in as 1024, 1024,
  // 452, then 0.
  for (long done = 0; done <= frames;) {
    long n = std::min(1024L, frames - done);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[size_t((done + i) * channels + c)];
    }
    vorbis_analysis_wrote(&vd, int(n));  // 0 marks the end
    done += n > 0 ? n : 1;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) Append(out, page);
      }
    }
  }
  while (ogg_stream_flush(&os, &page)) Append(out, page);
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// Leaves the file unchanged if no page is found.
void SetLastGranule(std::vector<unsigned char>& file, long long granule) {
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, long(file.size()));
  std::memcpy(buffer, file.data(), file.size());
  ogg_sync_wrote(&sync, long(file.size()));
  ogg_page page, last{};
  while (ogg_sync_pageout(&sync, &page) == 1) last = page;
  if (last.header) {
    // The granule position fills header bytes 6 to 13, lowest byte first.
    for (int i = 0; i < 8; ++i) last.header[6 + i] = (unsigned char)(granule >> (8 * i));
    // The checksum covers the header, so readers would reject the page without a new one.
    ogg_page_checksum_set(&last);
    // The sync buffer mirrors the file from byte 0, so this distance is also the page's offset
    // there.
    size_t offset = size_t(last.header - reinterpret_cast<unsigned char*>(buffer));
    std::memcpy(file.data() + offset, last.header, size_t(last.header_len));
  }
  ogg_sync_clear(&sync);
}

}  // namespace ash::testing_support
