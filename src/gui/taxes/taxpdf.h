#pragma once

#include "tax/taxview.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QTextDocument;

// The tax view of one year as a document for the filer's adviser: the return's entries, the
// savings base step by step, the holdings on 31 December with the Modelo 721 check, the
// warnings, and the annexes of the sales and of the units that left or entered the books. It
// holds every figure "Copy as TSV" gives, written as the window writes them.

// The custodians' details (tax id, country, address) and the filings come from `settings`.
// The document's HTML; every text from the user or the records is escaped.
QString taxDocumentHtml(const TTaxYear& year, const TTaxSettings& settings);
// The document laid out, ready to print.
std::unique_ptr<QTextDocument> taxDocument(const TTaxYear& year, const TTaxSettings& settings);
// The document printed as A4 landscape pages of PDF.
QByteArray taxPdf(const TTaxYear& year, const TTaxSettings& settings);
// Writes the PDF to `path` through a temporary file renamed into place, so a failure leaves
// any earlier file as it was. Throws TFileError naming the file and the reason.
void saveTaxPdf(const TTaxYear& year, const TTaxSettings& settings, const QString& path);
// "tallvex-tax-2025.pdf", in the interface's language.
QString taxPdfFileName(int year);
