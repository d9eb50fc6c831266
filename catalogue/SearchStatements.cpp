/*
 * Builds the SQL text and bound values for the vehicle search's make list, model list and result
 * queries on tolvanesw. SearchStatement joins whichever make, model and year conditions are
 * chosen, binding values in the order their placeholders appear. It then adds a fixed tail of
 * transmission, validity, mfg_id and sw_id filters and the ordering.
 */
#include "catalogue/SearchStatements.h"

#include "platform/Text.h"

namespace {

constexpr char16_t kSelect[] =
    u"SELECT sw_id, sw_build, sw_description, sw_valid_status, sw_update_type, vehicle_make, vehicle_model, "
    u"vehicle_year_from, vehicle_year_to FROM tolvanesw WHERE ";
constexpr char16_t kOrder[] = u" ORDER BY vehicle_make, vehicle_model";

constexpr char16_t kYearClause[] = u"vehicle_year_from<=? AND vehicle_year_to>=?";

}  // namespace

SqlStatement MakeListStatement(const std::u16string& mfgId) {
    return {u"SELECT DISTINCT vehicle_make FROM tolvanesw WHERE mfg_id=? ORDER BY vehicle_make", {mfgId}};
}

SqlStatement ModelListStatement(const std::u16string& make, const std::u16string& mfgId) {
    return {
        u"SELECT DISTINCT vehicle_model FROM tolvanesw WHERE vehicle_make=? AND mfg_id=? ORDER BY "
        u"vehicle_model",
        {make, mfgId}};
}

SqlStatement SearchStatement(const SearchChoice& c) {
    const std::u16string transmission = c.manualTransmission
                                            ? u"AND vehicle_transmission=1"
                                            : u"AND (vehicle_transmission=3 OR vehicle_transmission=2)";
    const std::u16string validity = u"AND sw_valid_status<>0";
    const std::u16string identity = c.updateVolume ? u" AND sw_id = 9999 " : u"AND sw_id <> 9999";
    const std::u16string tail = u" " + transmission + u" " + validity + u" AND mfg_id=? " + identity + kOrder;

    SqlStatement s;
    // With nothing chosen, the clause opens with mfg_id, so its one value is mfgId.
    if (!c.makeChosen && !c.modelChosen && !c.yearChosen) {
        s.text = std::u16string(kSelect) + u"mfg_id=? " + validity + u" " + transmission + u" " + identity +
                 kOrder;
        s.values = {c.mfgId};
        return s;
    }
    std::u16string where;
    if (c.makeChosen) {
        where = u"vehicle_make=?";
        s.values.push_back(c.make);
    }
    if (c.modelChosen) {
        // A model without a make (only after a failed model-list refresh) searches that model
        // across all makes.
        where += where.empty() ? u"vehicle_model=?" : u" AND vehicle_model=?";
        s.values.push_back(c.model);
    }
    if (c.yearChosen) {
        where += where.empty() ? kYearClause : u" AND " + std::u16string(kYearClause);
        // The year fills both placeholders of kYearClause: 2010 matches rows with
        // vehicle_year_from <= 2010 and vehicle_year_to >= 2010.
        s.values.push_back(SqlInteger(c.year));
        s.values.push_back(SqlInteger(c.year));
    }
    s.text = std::u16string(kSelect) + where + tail;
    // mfgId goes last because the tail's mfg_id=? follows the chosen clauses: a make and a year
    // give the values {make, year, year, mfgId}.
    s.values.push_back(c.mfgId);
    return s;
}
