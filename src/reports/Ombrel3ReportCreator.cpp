/*
 * Both constructors only build the shared TransformerReport with Kind::Ombrel3; the overload
 * taken, CT or VT, settles which result and transformer the report is made from.
 */
#include "reports/Ombrel3ReportCreator.h"

Ombrel3ReportCreator::Ombrel3ReportCreator(const ReportOptions& options, const CtSequenceResult& result,
                                           const Ct& ct, ReportPageTarget* target)
    : report(TransformerReport::Kind::Ombrel3, options, result, ct, target)
{
}

Ombrel3ReportCreator::Ombrel3ReportCreator(const ReportOptions& options, const VtSequenceResult& result,
                                           const Vt& vt, ReportPageTarget* target)
    : report(TransformerReport::Kind::Ombrel3, options, result, vt, target)
{
}
