// Sound files of the data tools.
#include "datakit/sound_file.hpp"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "datakit/diag.hpp"
#include "datakit/output.hpp"

namespace datakit {

// Converts between interleaved float samples and sound files held in memory. Encoding writes a
// plain WAV or feeds libvorbis in chunks and collects the Ogg pages. Decoding tries WAV first and
// hands anything it rejects to vorbisfile, which reads the same bytes through memory callbacks.
// Both decoders fill the same structure, so callers need not know the format.
std::vector<unsigned char> encodeWav(const Pcm& pcm) {
    ByteWriter w;
    std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
    w.raw("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: three mono samples make 6 data bytes, a size
    // of 42 and a file of 50 bytes.
    w.u32(36 + dataBytes);
    w.raw("WAVEfmt ", 8);
    w.u32(16);
    w.u16(1);
    w.u16(pcm.channels);
    w.u32(pcm.rate);
    w.u32(pcm.rate * pcm.channels * 2);
    w.u16(pcm.channels * 2);
    w.u16(16);
    w.raw("data", 4);
    w.u32(dataBytes);
    for (float s : pcm.samples) {
        // Clamping keeps loud samples from wrapping round in 16 bits. Full scale is 32767 both
        // ways, so -1 is stored as -32767, and 0.5 becomes 16384.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        w.u16(static_cast<unsigned>(v) & 0xFFFF);
    }
    return std::move(w.bytes());
}

// Order matters: the encoder state is built on vi, the three header packets go in before any
// audio, and the clean-up runs in reverse. The serial is passed in rather than drawn at random,
// because it is stored in every page and would otherwise change the bytes.
std::vector<unsigned char> encodeOgg(const Pcm& pcm, float quality, int serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, quality) != 0) fail("vorbis encoder set-up failed");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "velnor musicc");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::vector<unsigned char> out;
    auto emit = [&](ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    ogg_packet h0, h1, h2;
    vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
    ogg_stream_packetin(&os, &h0);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) emit(og);

    const std::size_t frames = pcm.frames();
    const std::size_t chunk = 4096;
    bool eos = false;
    // Runs one round past the audio: 5000 frames give chunks of 4096 and 904, then n = 0. That
    // last round tells the encoder the stream has ended, so it releases its remaining blocks and
    // marks the last packet. Empty input goes straight to it.
    for (std::size_t at = 0;; at += chunk) {
        std::size_t n = at < frames ? std::min(chunk, frames - at) : 0;
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c) buf[c][i] = pcm.samples[(at + i) * pcm.channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                // Hands out pages only as they fill up; what is left over is flushed after the
                // loop.
                while (ogg_stream_pageout(&os, &og) != 0) {
                    emit(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (n == 0) break;
    }
    while (!eos && ogg_stream_flush(&os, &og) != 0) {
        emit(og);
        if (ogg_page_eos(&og)) eos = true;
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

namespace {

// A read position over bytes owned by the caller. The callbacks keep pos between 0 and the size.
struct MemReader {
    const std::vector<unsigned char>* bytes;
    std::size_t pos = 0;
};

std::size_t memRead(void* dst, std::size_t size, std::size_t n, void* src) {
    auto* m = static_cast<MemReader*>(src);
    std::size_t want = size * n;
    std::size_t left = m->bytes->size() - m->pos;
    std::size_t take = std::min(want, left);
    std::memcpy(dst, m->bytes->data() + m->pos, take);
    m->pos += take;
    // Like fread, this returns whole items, fewer near the end and 0 at the end.
    return size ? take / size : 0;
}

int memSeek(void* src, ogg_int64_t off, int whence) {
    auto* m = static_cast<MemReader*>(src);
    long long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long long>(m->pos)
                                                                  : static_cast<long long>(m->bytes->size());
    long long to = base + off;
    // The end itself is a valid target, since vorbisfile seeks there to learn the length. A
    // refused seek leaves pos unchanged.
    if (to < 0 || to > static_cast<long long>(m->bytes->size())) return -1;
    m->pos = static_cast<std::size_t>(to);
    return 0;
}

long memTell(void* src) { return static_cast<long>(static_cast<MemReader*>(src)->pos); }

// The top byte is widened to unsigned first, because shifting a value of 128 or more by 24 would
// overflow int.
std::uint32_t le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

bool decodeWav(const std::vector<unsigned char>& b, Pcm& out) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    std::size_t at = 12;
    int bits = 0;
    out = Pcm{};
    while (at + 8 <= b.size()) {
        std::uint32_t len = le32(&b[at + 4]);
        // Compared with the bytes that remain rather than by adding to at, so a huge length cannot
        // wrap and pass.
        if (len > b.size() - at - 8) return false;
        const unsigned char* body = &b[at + 8];
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && len >= 16) {
            if ((body[0] | (body[1] << 8)) != 1) return false;
            out.channels = body[2] | (body[3] << 8);
            out.rate = static_cast<int>(le32(body + 4));
            bits = body[14] | (body[15] << 8);
        } else if (std::memcmp(&b[at], "data", 4) == 0) {
            // bits is still 0 when no fmt chunk came before the data, so that order is rejected
            // here.
            if (bits != 16 || out.channels < 1) return false;
            for (std::uint32_t i = 0; i + 1 < len; i += 2)
                out.samples.push_back(static_cast<std::int16_t>(body[i] | (body[i + 1] << 8)) / 32768.0f);
            return true;
        }
        // Chunks are padded to even length: one of 5 bytes advances by 8 + 5 + 1 = 14. Unknown
        // chunks are skipped this way.
        at += 8 + len + (len & 1);
    }
    return false;
}

}  // namespace

bool decodeSound(const std::vector<unsigned char>& bytes, Pcm& out) {
    if (decodeWav(bytes, out)) return true;
    MemReader m{&bytes};
    OggVorbis_File vf;
    // No close callback, as the bytes belong to the caller.
    ov_callbacks cb{memRead, memSeek, nullptr, memTell};
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return false;
    vorbis_info* vi = ov_info(&vf, -1);
    out = Pcm{};
    out.rate = static_cast<int>(vi->rate);
    out.channels = vi->channels;
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // n counts frames per channel; 0 is the end and a negative value an error or gap in the
        // data, which rejects the whole file.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        if (n == 0) break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return true;
}

}  // namespace datakit
