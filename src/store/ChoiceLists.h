#pragma once

// Fill a combo box with the distinct values of one column of txlsj, in pinyin order, values
// that differ only in case counting as one, as Jet gave them. Each runs its query
// through the given recordset (replacing its result), falls back to a default when no
// row comes back (also when the query fails), and ends with the first item as the text.

class AdoRecordset;
class ChoiceList;

// Groups in use; "全部" first when withAll; "朋友" when there are none.
void FillGroupList(AdoRecordset& recordset, ChoiceList& box, bool withAll);
// Identity document types; "身份证" when there are none.
void FillIdTypeList(AdoRecordset& recordset, ChoiceList& box);
// Company types; no item when there are none.
void FillCompanyTypeList(AdoRecordset& recordset, ChoiceList& box);

// The same over MainRecordset(), or without a query from the contacts kept in memory
// (index/ContactIndex.h) while they are those of the open file.
void FillGroupList(ChoiceList& box, bool withAll);
void FillIdTypeList(ChoiceList& box);
void FillCompanyTypeList(ChoiceList& box);

// The lists as an empty book gives them, without a query: for a box still empty when the
// book cannot be read (another program holds it), so a new contact starts in "朋友" as
// always. A box that has items already is left as it is.
void OfferDefaultChoices(ChoiceList& filter, ChoiceList& group, ChoiceList& idType);
