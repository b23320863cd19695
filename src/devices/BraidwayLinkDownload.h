#pragma once
// Sending a frame's multi-path link tables to its device.

#include "devices/requests/DeviceLinkSession.h"
#include "modelaccess/BraidwayLinkTables.h"
#include "net/IQvNetZoRequestRefinement.h"

namespace qv {

// Four requests in this order, each waiting for the device's answer: clear
// the link table; the replication level, start node, start centre and the
// start node again; the whole front table; the whole back table. The first
// answer other than success throws a std::runtime_error naming its request
// (texts::linktables), and nothing further is sent.
void DownloadLinkTables(const BraidwayLinkTables& tables, IQvNetZoRequestRefinement& session);
// The same through a session of the request layers.
void DownloadLinkTables(const BraidwayLinkTables& tables, IDeviceLinkSession& session);

}  // namespace qv
