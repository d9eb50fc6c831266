#pragma once
// Device faults taken from the committed captures: installs recorded on the emulator (both
// routes), replayed with the interface unplugged part-way (the capture cut short there), one reply
// changed (a page sum, a sector check) or one reply missing. The replay is strict: from the first
// report the capture does not hold the interface is silent, so each cell shows how the program
// ends when the real device behaved as the changed capture says.
#include <cstddef>
#include <vector>

#include "capture/CaptureFormat.h"
#include "tools/fault-matrix/FaultCells.h"

// The changes; each is false when the capture has no such point. Reports are counted from 1 in
// the order the program sent them.
//
// Keeps the capture up to the reply to sent report `sentIndex`, then the interface and its update
// volume leave and nothing follows.
bool CutShortAfterReport(Capture& capture, std::size_t sentIndex);
// The same, right after the first file written onto the update volume.
bool CutShortAfterFile(Capture& capture);
// Removes the reply that followed sent report `sentIndex`.
bool DropReplyTo(Capture& capture, std::size_t sentIndex);
// The first page's sum confirmed wrong by the bootloader.
bool ChangeFirstPageSum(Capture& capture);
// The first sector check answered "failed".
bool FailFirstSectorCheck(Capture& capture);

void AddCaptureFaults(std::vector<FaultCell>& cells, bool full);
