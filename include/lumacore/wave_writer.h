/* Export Waveform: a clip's sound as it plays in the clip (GetAudioBlip of
   lumacore/audio_render.h, turned round when the clip plays backwards,
   with the clip's channel mode), written to a new RIFF WAVE file of PCM
   samples at a chosen rate and format (kAudioStereo, kAudio16Bit).

   The file holds a 'RIFF' chunk of form 'WAVE' with a 16-byte 'fmt '
   chunk (format 1, channels, rate, bytes per second, block align, bits
   per sample) and a 'data' chunk of the samples; an odd data length is
   followed by one zero byte that the data chunk's size does not count.
   The sound is written in pieces of a thirtieth of a second of the clip
   (piece p of a second holds rate x (p + 1) / 30 - rate x p / 30 frames,
   so a second holds exactly `rate` frames) through a 128 KB buffer. The
   progress window (kind 'PBAR') shows the pieces written and stops the
   export when the user asks; so does the Escape key. A stopped export
   leaves a complete, shorter file. Failures show "An error occurred while
   saving your file." with the error's code. Main thread only. */
#ifndef LUMACORE_WAVE_WRITER_H
#define LUMACORE_WAVE_WRITER_H

#include "lumacore/types.h"

LUMA_EXTERN_C_BEGIN

enum {
  kWaveExportDialog = 1078, /* the save dialog's added controls */
  kWaveDialogRate = 3,      /* item: the rate as text */
  kWaveDialogStereo = 4,    /* item: value 1 for stereo */
  kWaveDialog16Bit = 5,     /* item: value 1 for 16-bit samples */
  kWavePiecesPerSecond = 30,
  kWaveWriteBufferBytes = 0x20000,
  kWaveMaxRate = 384000
};

/* The command: nothing for a clip without sound. Otherwise the file dialog
   (type 'WAVE', titled "Export Waveform") asks for the file and dialog
   kWaveExportDialog for the rate and format (preset from the project's
   audio settings); cancelling either ends the command quietly. Then
   WriteWAVEFile, and the top document window comes to the front. */
LUMA_API void SaveWAVEFile(int32_t clipID);

/* Writes the clip's sound to the file at path (an existing file is
   replaced) without asking. 0; 1 when the clip has no sound (no file is
   made); 2 when the user stopped the export (the file is complete up to
   there); paramErr for a missing path or a rate outside 1 ...
   kWaveMaxRate; or the failure that ended the writing, after its alert. */
LUMA_API OSErr WriteWAVEFile(int32_t clipID, const char *path, int32_t rate, int16_t flags);

LUMA_EXTERN_C_END

#endif
