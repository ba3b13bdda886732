/*
 * Both constructors only build the shared TransformerReport with Kind::Fennick; the overload
 * taken, CT or VT, settles which result and transformer the report is made from.
 */
#include "reports/FennickReportCreator.h"

FennickReportCreator::FennickReportCreator(const ReportOptions& options, const CtSequenceResult& result,
                                           const Ct& ct, ReportPageTarget* target)
    : report(TransformerReport::Kind::Fennick, options, result, ct, target)
{
}

FennickReportCreator::FennickReportCreator(const ReportOptions& options, const VtSequenceResult& result,
                                           const Vt& vt, ReportPageTarget* target)
    : report(TransformerReport::Kind::Fennick, options, result, vt, target)
{
}
