#pragma once

#include "controlsgroup.h"

// Reads a device's controls description (XML or JSON, long or short names) into a tree and
// writes a tree as XML.
namespace ControlsDescription {

// Groups nested deeper than this are refused, so that a hostile description cannot exhaust
// the stack of the readers (or of whoever walks the tree later).
constexpr int maxGroupDepth = 64;

bool parseXml(const QByteArray &data, ControlsGroup &group);
bool parseJson(const QByteArray &data, ControlsGroup &group);
void dumpXml(QByteArray &out, const ControlsGroup &group, bool shortForm);

} // namespace ControlsDescription
