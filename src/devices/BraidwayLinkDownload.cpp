/*
 * Loads one set of link tables into a device over either kind of session, using a single template
 * for both.
 */
#include "devices/BraidwayLinkDownload.h"

#include <stdexcept>

#include "modelaccess/ModelAccessTexts.h"

namespace qv {

namespace {

// Throwing here is what stops the sequence: Download has no catch, so later requests are skipped.
void Require(StatusWord status, const char* text) {
    if (status != kStatusSuccess) throw std::runtime_error(text);
}

// Works for both session types because it needs just these four Tx calls.
template <class Session>
void Download(const BraidwayLinkTables& tables, Session& session) {
    namespace txt = texts::linktables;
    Require(session.TxClearLinkTableRequest(), txt::kNoAckClear);
    // Level 2, node 5 and centre 7 give {2, 5, 7, 5}.
    const QvNetReplication replication{
        tables.GetReplicationLevel(), tables.GetReplicationStartNode(),
        tables.GetReplicationStartCenter(), tables.GetReplicationStartNode()};
    Require(session.TxSetReplicationLevelRequest(replication), txt::kNoAckReplication);
    Require(session.TxSetFrontLinkTableRequest(tables.GetFrontTable()), txt::kNoAckFront);
    Require(session.TxSetBackLinkTableRequest(tables.GetBackTable()), txt::kNoAckBack);
}

}  // namespace

void DownloadLinkTables(const BraidwayLinkTables& tables, IQvNetZoRequestRefinement& session) {
    Download(tables, session);
}

void DownloadLinkTables(const BraidwayLinkTables& tables, IDeviceLinkSession& session) {
    Download(tables, session);
}

}  // namespace qv
