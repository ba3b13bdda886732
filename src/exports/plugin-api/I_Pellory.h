/*
 * Fixes the contract between the host and a billing exporter plug-in: the captions that name the
 * columns, the state of one export, the hooks a plug-in overrides and the final operations that
 * call them. The IN_ properties are themselves the default column list, since initExporter finds
 * them through the meta-object and reads their captions in order. A host calls initExporter, hands
 * over the data with setData, starts exportCsv and follows the run through the signals. Fields and
 * virtual methods are used across the library boundary, so their order is part of the interface.
 */
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// The interface of the billing CSV exporter plug-in. One declaration and one
// body serve the program and the plug-in: the plug-in's root object derives
// from it, and the host runs the non-virtual and final operations from its
// own build on that object.
#define I_Pellory_iid "org.kelmworks.I_Pellory/1.0"

// A new column takes four edits that must agree: the Q_PROPERTY line, the const field, its
// initializer in the constructor and the read_ method. The place of the property line alone
// decides the position in the file. QObject's objectName has index 0 in the meta-object, so column
// 1 has index 1 and column 138 has index 138. Program and plug-in must both be rebuilt after a
// change to the fields or the virtual methods, or they would disagree on offsets and table slots.
class I_Pellory : public QObject
{
    Q_OBJECT
    // The 138 columns of the billing CSV, in file order: each property gives
    // its column's caption.
    Q_PROPERTY(QString IN_TYPE_SRV_GRP READ read_IN_TYPE_SRV_GRP CONSTANT)
    Q_PROPERTY(QString IN_MTR_NBR READ read_IN_MTR_NBR CONSTANT)
    Q_PROPERTY(QString IN_TEST_DATE READ read_IN_TEST_DATE CONSTANT)
    Q_PROPERTY(QString IN_KWH_RDG_FND READ read_IN_KWH_RDG_FND CONSTANT)
    Q_PROPERTY(QString IN_DMD_RDG_FND READ read_IN_DMD_RDG_FND CONSTANT)
    Q_PROPERTY(QString IN_KVAR_RDG_FND READ read_IN_KVAR_RDG_FND CONSTANT)
    Q_PROPERTY(QString IN_PWR_FACT_RES_FND READ read_IN_PWR_FACT_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_RES_FND_HI READ read_IN_RES_FND_HI CONSTANT)
    Q_PROPERTY(QString IN_RES_FND_LO READ read_IN_RES_FND_LO CONSTANT)
    Q_PROPERTY(QString IN_LT_LD_RES_FND READ read_IN_LT_LD_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_DMD_RES_FND READ read_IN_DMD_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_KVAR_RES_FND READ read_IN_KVAR_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_REASON_FOR_TEST READ read_IN_REASON_FOR_TEST CONSTANT)
    Q_PROPERTY(QString IN_TESTER_INTL READ read_IN_TESTER_INTL CONSTANT)
    Q_PROPERTY(QString IN_TEST_CMPY READ read_IN_TEST_CMPY CONSTANT)
    Q_PROPERTY(QString IN_RMKS READ read_IN_RMKS CONSTANT)
    Q_PROPERTY(QString IN_KWH_RDG_LEFT READ read_IN_KWH_RDG_LEFT CONSTANT)
    Q_PROPERTY(QString IN_DMD_RDG_LEFT READ read_IN_DMD_RDG_LEFT CONSTANT)
    Q_PROPERTY(QString IN_KVAR_RDG_LEFT READ read_IN_KVAR_RDG_LEFT CONSTANT)
    Q_PROPERTY(QString IN_PWR_FACT_RES_LEFT READ read_IN_PWR_FACT_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_RES_LEFT_HI READ read_IN_RES_LEFT_HI CONSTANT)
    Q_PROPERTY(QString IN_RES_LEFT_LO READ read_IN_RES_LEFT_LO CONSTANT)
    Q_PROPERTY(QString IN_LT_LD_RES_LEFT READ read_IN_LT_LD_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_DMD_RES_LEFT READ read_IN_DMD_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_KVAR_RES_LEFT READ read_IN_KVAR_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_REVLTN_PER_MIN READ read_IN_REVLTN_PER_MIN CONSTANT)
    Q_PROPERTY(QString IN_REBUILT_DT READ read_IN_REBUILT_DT CONSTANT)
    Q_PROPERTY(QString IN_MTR_NBR_SEC READ read_IN_MTR_NBR_SEC CONSTANT)
    Q_PROPERTY(QString IN_MTR_TYPE READ read_IN_MTR_TYPE CONSTANT)
    Q_PROPERTY(QString IN_MTR_DIALS READ read_IN_MTR_DIALS CONSTANT)
    Q_PROPERTY(QString IN_TYPE_DIALS READ read_IN_TYPE_DIALS CONSTANT)
    Q_PROPERTY(QString IN_KVAR_DIALS READ read_IN_KVAR_DIALS CONSTANT)
    Q_PROPERTY(QString IN_INT_MULT READ read_IN_INT_MULT CONSTANT)
    Q_PROPERTY(QString IN_INT_DMD_MULT READ read_IN_INT_DMD_MULT CONSTANT)
    Q_PROPERTY(QString IN_PO_PUR_DT READ read_IN_PO_PUR_DT CONSTANT)
    Q_PROPERTY(QString IN_PO_NBR READ read_IN_PO_NBR CONSTANT)
    Q_PROPERTY(QString IN_MTR_KH READ read_IN_MTR_KH CONSTANT)
    Q_PROPERTY(QString IN_MTR_COST READ read_IN_MTR_COST CONSTANT)
    Q_PROPERTY(QString IN_MTR_REG_RATIO READ read_IN_MTR_REG_RATIO CONSTANT)
    Q_PROPERTY(QString IN_MTR_PHS READ read_IN_MTR_PHS CONSTANT)
    Q_PROPERTY(QString IN_MTR_WIRES READ read_IN_MTR_WIRES CONSTANT)
    Q_PROPERTY(QString IN_STRG_LOC READ read_IN_STRG_LOC CONSTANT)
    Q_PROPERTY(QString IN_MTR_AMPS READ read_IN_MTR_AMPS CONSTANT)
    Q_PROPERTY(QString IN_MTR_VOLTS READ read_IN_MTR_VOLTS CONSTANT)
    Q_PROPERTY(QString IN_MFG READ read_IN_MFG CONSTANT)
    Q_PROPERTY(QString IN_TYPE_DESC READ read_IN_TYPE_DESC CONSTANT)
    Q_PROPERTY(QString IN_MTR_FORM_NBR READ read_IN_MTR_FORM_NBR CONSTANT)
    Q_PROPERTY(QString IN_MISC_1 READ read_IN_MISC_1 CONSTANT)
    Q_PROPERTY(QString IN_TEST_FREQ READ read_IN_TEST_FREQ CONSTANT)
    Q_PROPERTY(QString IN_TEST_DUE_DT READ read_IN_TEST_DUE_DT CONSTANT)
    Q_PROPERTY(QString IN_OMR_ID READ read_IN_OMR_ID CONSTANT)
    Q_PROPERTY(QString IN_TAMPER_FLAG READ read_IN_TAMPER_FLAG CONSTANT)
    Q_PROPERTY(QString IN_TAMPER_CD1 READ read_IN_TAMPER_CD1 CONSTANT)
    Q_PROPERTY(QString IN_TAMPER_CD2 READ read_IN_TAMPER_CD2 CONSTANT)
    Q_PROPERTY(QString IN_JUNK_FLAG READ read_IN_JUNK_FLAG CONSTANT)
    Q_PROPERTY(QString IN_MR_ID_2 READ read_IN_MR_ID_2 CONSTANT)
    Q_PROPERTY(QString IN_MTR_INSTL_COST READ read_IN_MTR_INSTL_COST CONSTANT)
    Q_PROPERTY(QString IN_MTR_SEAL_NBR READ read_IN_MTR_SEAL_NBR CONSTANT)
    Q_PROPERTY(QString IN_MTR_SEAL_DT READ read_IN_MTR_SEAL_DT CONSTANT)
    Q_PROPERTY(QString IN_MTR_KE READ read_IN_MTR_KE CONSTANT)
    Q_PROPERTY(QString IN_MTR_STAT_CD READ read_IN_MTR_STAT_CD CONSTANT)
    Q_PROPERTY(QString IN_AMI_TYPE READ read_IN_AMI_TYPE CONSTANT)
    Q_PROPERTY(QString IN_AMI_TRANSPONDER_ID READ read_IN_AMI_TRANSPONDER_ID CONSTANT)
    Q_PROPERTY(QString IN_AMI_PORT_NBR READ read_IN_AMI_PORT_NBR CONSTANT)
    Q_PROPERTY(QString IN_AMPS_FND_LO READ read_IN_AMPS_FND_LO CONSTANT)
    Q_PROPERTY(QString IN_AMPS_FND_HI READ read_IN_AMPS_FND_HI CONSTANT)
    Q_PROPERTY(QString IN_AMPS_PWR_FACT_RES_FND READ read_IN_AMPS_PWR_FACT_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_AMPS_LEFT_LO READ read_IN_AMPS_LEFT_LO CONSTANT)
    Q_PROPERTY(QString IN_AMPS_LEFT_HI READ read_IN_AMPS_LEFT_HI CONSTANT)
    Q_PROPERTY(QString IN_AMPS_PWR_FACT_RES_LEFT READ read_IN_AMPS_PWR_FACT_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_A_FND_LO READ read_IN_A_FND_LO CONSTANT)
    Q_PROPERTY(QString IN_A_FND_HI READ read_IN_A_FND_HI CONSTANT)
    Q_PROPERTY(QString IN_A_PWR_FACT_RES_FND READ read_IN_A_PWR_FACT_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_A_LEFT_LO READ read_IN_A_LEFT_LO CONSTANT)
    Q_PROPERTY(QString IN_A_LEFT_HI READ read_IN_A_LEFT_HI CONSTANT)
    Q_PROPERTY(QString IN_A_PWR_FACT_RES_LEFT READ read_IN_A_PWR_FACT_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_B_FND_LO READ read_IN_B_FND_LO CONSTANT)
    Q_PROPERTY(QString IN_B_FND_HI READ read_IN_B_FND_HI CONSTANT)
    Q_PROPERTY(QString IN_B_PWR_FACT_RES_FND READ read_IN_B_PWR_FACT_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_B_LEFT_LO READ read_IN_B_LEFT_LO CONSTANT)
    Q_PROPERTY(QString IN_B_LEFT_HI READ read_IN_B_LEFT_HI CONSTANT)
    Q_PROPERTY(QString IN_B_PWR_FACT_RES_LEFT READ read_IN_B_PWR_FACT_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_C_FND_LO READ read_IN_C_FND_LO CONSTANT)
    Q_PROPERTY(QString IN_C_FND_HI READ read_IN_C_FND_HI CONSTANT)
    Q_PROPERTY(QString IN_C_PWR_FACT_RES_FND READ read_IN_C_PWR_FACT_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_C_LEFT_LO READ read_IN_C_LEFT_LO CONSTANT)
    Q_PROPERTY(QString IN_C_LEFT_HI READ read_IN_C_LEFT_HI CONSTANT)
    Q_PROPERTY(QString IN_C_PWR_FACT_RES_LEFT READ read_IN_C_PWR_FACT_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_REVLTN_FND_LO READ read_IN_REVLTN_FND_LO CONSTANT)
    Q_PROPERTY(QString IN_REVLTN_FND_HI READ read_IN_REVLTN_FND_HI CONSTANT)
    Q_PROPERTY(QString IN_REVLTN_PWR_FACT_RES_FND READ read_IN_REVLTN_PWR_FACT_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_REVLTN_LEFT_LO READ read_IN_REVLTN_LEFT_LO CONSTANT)
    Q_PROPERTY(QString IN_REVLTN_LEFT_HI READ read_IN_REVLTN_LEFT_HI CONSTANT)
    Q_PROPERTY(QString IN_REVLTN_PWR_FACT_RES_LEF READ read_IN_REVLTN_PWR_FACT_RES_LEF CONSTANT)
    Q_PROPERTY(QString IN_STDCNS_FND_LO READ read_IN_STDCNS_FND_LO CONSTANT)
    Q_PROPERTY(QString IN_STDCNS_FND_HI READ read_IN_STDCNS_FND_HI CONSTANT)
    Q_PROPERTY(QString IN_STDCNS_PWR_FACT_RES_FND READ read_IN_STDCNS_PWR_FACT_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_STDCNS_LEFT_LO READ read_IN_STDCNS_LEFT_LO CONSTANT)
    Q_PROPERTY(QString IN_STDCNS_LEFT_HI READ read_IN_STDCNS_LEFT_HI CONSTANT)
    Q_PROPERTY(QString IN_STDCNS_PWR_FACT_RES_LEFT READ read_IN_STDCNS_PWR_FACT_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_OPEN_1 READ read_IN_OPEN_1 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_2 READ read_IN_OPEN_2 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_3 READ read_IN_OPEN_3 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_4 READ read_IN_OPEN_4 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_5 READ read_IN_OPEN_5 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_6 READ read_IN_OPEN_6 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_7 READ read_IN_OPEN_7 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_8 READ read_IN_OPEN_8 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_9 READ read_IN_OPEN_9 CONSTANT)
    Q_PROPERTY(QString IN_OPEN_10 READ read_IN_OPEN_10 CONSTANT)
    Q_PROPERTY(QString IN_MTR_CLASS READ read_IN_MTR_CLASS CONSTANT)
    Q_PROPERTY(QString IN_MTR_BASE_TYPE READ read_IN_MTR_BASE_TYPE CONSTANT)
    Q_PROPERTY(QString IN_AMR_MOD_TYPE READ read_IN_AMR_MOD_TYPE CONSTANT)
    Q_PROPERTY(QString IN_AMR_RDG_CD READ read_IN_AMR_RDG_CD CONSTANT)
    Q_PROPERTY(QString IN_REM_INTER_DIS_TYPE READ read_IN_REM_INTER_DIS_TYPE CONSTANT)
    Q_PROPERTY(QString IN_REM_INTER_DIS_ID READ read_IN_REM_INTER_DIS_ID CONSTANT)
    Q_PROPERTY(QString IN_OMR_TYPE READ read_IN_OMR_TYPE CONSTANT)
    Q_PROPERTY(QString IN_OMR_ID3 READ read_IN_OMR_ID3 CONSTANT)
    Q_PROPERTY(QString IN_GRP_NBR READ read_IN_GRP_NBR CONSTANT)
    Q_PROPERTY(QString IN_OMR_ID4 READ read_IN_OMR_ID4 CONSTANT)
    Q_PROPERTY(QString IN_OMR_ID5 READ read_IN_OMR_ID5 CONSTANT)
    Q_PROPERTY(QString IN_OMR_ID6 READ read_IN_OMR_ID6 CONSTANT)
    Q_PROPERTY(QString IN_WATER_MTR_SZ READ read_IN_WATER_MTR_SZ CONSTANT)
    Q_PROPERTY(QString IN_MDM_MTR_SW READ read_IN_MDM_MTR_SW CONSTANT)
    Q_PROPERTY(QString IN_PART_NBR READ read_IN_PART_NBR CONSTANT)
    Q_PROPERTY(QString IN_COST_OF_METER_BASE READ read_IN_COST_OF_METER_BASE CONSTANT)
    Q_PROPERTY(QString IN_KVA_RES_FND READ read_IN_KVA_RES_FND CONSTANT)
    Q_PROPERTY(QString IN_KVA_RES_LEFT READ read_IN_KVA_RES_LEFT CONSTANT)
    Q_PROPERTY(QString IN_RETIRED_DATE READ read_IN_RETIRED_DATE CONSTANT)
    Q_PROPERTY(QString IN_KVA_RDG_FND READ read_IN_KVA_RDG_FND CONSTANT)
    Q_PROPERTY(QString IN_KVA_RDG_LEFT READ read_IN_KVA_RDG_LEFT CONSTANT)
    Q_PROPERTY(QString IN_RES_CD READ read_IN_RES_CD CONSTANT)
    Q_PROPERTY(QString IN_FMW_VER READ read_IN_FMW_VER CONSTANT)
    Q_PROPERTY(QString IN_BATT_INSTL_DT READ read_IN_BATT_INSTL_DT CONSTANT)
    Q_PROPERTY(QString IN_RDG_DVC_CD READ read_IN_RDG_DVC_CD CONSTANT)
    Q_PROPERTY(QString IN_MFD_DT READ read_IN_MFD_DT CONSTANT)
    Q_PROPERTY(QString IN_VOLT_RANGE READ read_IN_VOLT_RANGE CONSTANT)
    Q_PROPERTY(QString IN_READ_TRUNC_CD READ read_IN_READ_TRUNC_CD CONSTANT)

public:
    // Leaves the column list empty and the settings unread; the object can export only after
    // initExporter and setData.
    I_Pellory();
    ~I_Pellory() override;

    // Column captions, in file order. Columns 29 and 113 share "Meter Type".
    const QString IN_TYPE_SRV_GRP;
    // The caption "Meter Number" is also the key that meterNumbers looks up in each row, where it
    // is written out as a literal. If only one of the two changes, this field no longer names the
    // column that decides which serials are exported.
    const QString IN_MTR_NBR;
    const QString IN_TEST_DATE;
    const QString IN_KWH_RDG_FND;
    const QString IN_DMD_RDG_FND;
    const QString IN_KVAR_RDG_FND;
    const QString IN_PWR_FACT_RES_FND;
    const QString IN_RES_FND_HI;
    const QString IN_RES_FND_LO;
    // Column 10 has the caption "Addl Test Results Found". Defaults, allowed lists and
    // computeColumnValue go by the caption, so an entry under the field's name would not be found.
    const QString IN_LT_LD_RES_FND;
    // The caption is "Demand Results Found", but that of IN_DMD_RES_LEFT is "KW Results Left". A
    // caption can therefore not be derived from its counterpart by exchanging the last word.
    const QString IN_DMD_RES_FND;
    const QString IN_KVAR_RES_FND;
    const QString IN_REASON_FOR_TEST;
    const QString IN_TESTER_INTL;
    const QString IN_TEST_CMPY;
    const QString IN_RMKS;
    // Columns 17 to 25 repeat columns 4 to 12 in the same order, with LEFT in place of FND. The
    // distance is 13: IN_KWH_RDG_FND is column 4 and this one is column 17.
    const QString IN_KWH_RDG_LEFT;
    const QString IN_DMD_RDG_LEFT;
    const QString IN_KVAR_RDG_LEFT;
    const QString IN_PWR_FACT_RES_LEFT;
    const QString IN_RES_LEFT_HI;
    const QString IN_RES_LEFT_LO;
    const QString IN_LT_LD_RES_LEFT;
    const QString IN_DMD_RES_LEFT;
    const QString IN_KVAR_RES_LEFT;
    // Column 26 is captioned just "Revolutions"; that single word is its key in the default and
    // allowed maps.
    const QString IN_REVLTN_PER_MIN;
    const QString IN_REBUILT_DT;
    const QString IN_MTR_NBR_SEC;
    // Column 29. Its caption equals that of IN_AMR_MOD_TYPE, and computeColumnValue receives only
    // the caption, so it cannot tell which of the two columns it is filling. One entry in
    // defaultValues or allowedValues serves both.
    const QString IN_MTR_TYPE;
    const QString IN_MTR_DIALS;
    // The captions of columns 30 to 32 are "Usage Dials", "Register Type" and "KVAR Dials", so the
    // middle one breaks the pattern of the field names.
    const QString IN_TYPE_DIALS;
    const QString IN_KVAR_DIALS;
    const QString IN_INT_MULT;
    const QString IN_INT_DMD_MULT;
    const QString IN_PO_PUR_DT;
    const QString IN_PO_NBR;
    const QString IN_MTR_KH;
    // Three cost columns lie far apart and have separate keys: "Meter Cost" here in column 38,
    // "Installed Cost" in column 57 and "Meter Base Cost" in column 126.
    const QString IN_MTR_COST;
    const QString IN_MTR_REG_RATIO;
    const QString IN_MTR_PHS;
    const QString IN_MTR_WIRES;
    const QString IN_STRG_LOC;
    const QString IN_MTR_AMPS;
    const QString IN_MTR_VOLTS;
    const QString IN_MFG;
    // "Meter Type Desc" is a key of its own. Lookups compare the whole caption, so a default for
    // "Meter Type" does not reach this column.
    const QString IN_TYPE_DESC;
    const QString IN_MTR_FORM_NBR;
    const QString IN_MISC_1;
    const QString IN_TEST_FREQ;
    const QString IN_TEST_DUE_DT;
    // Column 51, "Meter ID", starts a series that is spread over the file: "Meter ID 2" is column
    // 56, "Meter ID 3" column 118, and "Meter ID 4" to "Meter ID 6" are columns 120 to 122.
    const QString IN_OMR_ID;
    // The first column whose caption is its own field name. This holds for columns 52 to 55, 58 to
    // 60 and 65 to 110, 53 in all; their entries in the default and allowed maps use the IN_ name
    // as key.
    const QString IN_TAMPER_FLAG;
    const QString IN_TAMPER_CD1;
    const QString IN_TAMPER_CD2;
    const QString IN_JUNK_FLAG;
    // The name has MR where the others of the series have OMR, but the caption, "Meter ID 2",
    // follows the series.
    const QString IN_MR_ID_2;
    const QString IN_MTR_INSTL_COST;
    // This and the next two columns are captioned with their field names again, between "Installed
    // Cost" and "Meter Status".
    const QString IN_MTR_SEAL_NBR;
    const QString IN_MTR_SEAL_DT;
    const QString IN_MTR_KE;
    const QString IN_MTR_STAT_CD;
    const QString IN_AMI_TYPE;
    // The caption is "Module ID", which shares only its last word with the field name.
    const QString IN_AMI_TRANSPONDER_ID;
    const QString IN_AMI_PORT_NBR;
    // Columns 65 to 100 are six groups of six with one pattern: FND_LO, FND_HI and the FND power
    // factor, then the same three for LEFT. LO comes before HI here, whereas columns 8 and 9 have
    // HI first.
    const QString IN_AMPS_FND_LO;
    const QString IN_AMPS_FND_HI;
    const QString IN_AMPS_PWR_FACT_RES_FND;
    const QString IN_AMPS_LEFT_LO;
    const QString IN_AMPS_LEFT_HI;
    const QString IN_AMPS_PWR_FACT_RES_LEFT;
    // The second group starts at column 71. The following groups start at columns 77, 83, 89 and
    // 95.
    const QString IN_A_FND_LO;
    const QString IN_A_FND_HI;
    const QString IN_A_PWR_FACT_RES_FND;
    const QString IN_A_LEFT_LO;
    const QString IN_A_LEFT_HI;
    const QString IN_A_PWR_FACT_RES_LEFT;
    const QString IN_B_FND_LO;
    const QString IN_B_FND_HI;
    const QString IN_B_PWR_FACT_RES_FND;
    const QString IN_B_LEFT_LO;
    const QString IN_B_LEFT_HI;
    const QString IN_B_PWR_FACT_RES_LEFT;
    const QString IN_C_FND_LO;
    const QString IN_C_FND_HI;
    const QString IN_C_PWR_FACT_RES_FND;
    const QString IN_C_LEFT_LO;
    const QString IN_C_LEFT_HI;
    const QString IN_C_PWR_FACT_RES_LEFT;
    const QString IN_REVLTN_FND_LO;
    const QString IN_REVLTN_FND_HI;
    const QString IN_REVLTN_PWR_FACT_RES_FND;
    const QString IN_REVLTN_LEFT_LO;
    const QString IN_REVLTN_LEFT_HI;
    // Column 94 ends in LEF, in the property, the field, the reader and the caption alike. The
    // other five groups end in LEFT, so a key built from their pattern would miss this column.
    const QString IN_REVLTN_PWR_FACT_RES_LEF;
    const QString IN_STDCNS_FND_LO;
    const QString IN_STDCNS_FND_HI;
    const QString IN_STDCNS_PWR_FACT_RES_FND;
    const QString IN_STDCNS_LEFT_LO;
    const QString IN_STDCNS_LEFT_HI;
    const QString IN_STDCNS_PWR_FACT_RES_LEFT;
    // Ten numbered columns, 101 to 110, captioned with their field names. They come out empty
    // unless a value is computed or a default is set for them.
    const QString IN_OPEN_1;
    const QString IN_OPEN_2;
    const QString IN_OPEN_3;
    const QString IN_OPEN_4;
    const QString IN_OPEN_5;
    const QString IN_OPEN_6;
    const QString IN_OPEN_7;
    const QString IN_OPEN_8;
    const QString IN_OPEN_9;
    const QString IN_OPEN_10;
    // Worded captions resume with this column, number 111, and go on to the last one.
    const QString IN_MTR_CLASS;
    const QString IN_MTR_BASE_TYPE;
    // Column 113, the second "Meter Type". For one meter it is computed with the same arguments as
    // column 29, and the notice about replaced characters names the caption once.
    const QString IN_AMR_MOD_TYPE;
    const QString IN_AMR_RDG_CD;
    const QString IN_REM_INTER_DIS_TYPE;
    const QString IN_REM_INTER_DIS_ID;
    const QString IN_OMR_TYPE;
    const QString IN_OMR_ID3;
    // "Group Number" is column 119 and stands between "Meter ID 3" and "Meter ID 4", so the ID
    // columns are not adjacent here.
    const QString IN_GRP_NBR;
    const QString IN_OMR_ID4;
    const QString IN_OMR_ID5;
    const QString IN_OMR_ID6;
    // The caption is "Meter Size", without the word WATER of the field name.
    const QString IN_WATER_MTR_SZ;
    const QString IN_MDM_MTR_SW;
    const QString IN_PART_NBR;
    const QString IN_COST_OF_METER_BASE;
    // The two results columns come before the two readings, with "Date Retired" between the pairs:
    // 127 and 128, then 129, then 130 and 131. In columns 4 to 12 the readings come first.
    const QString IN_KVA_RES_FND;
    const QString IN_KVA_RES_LEFT;
    const QString IN_RETIRED_DATE;
    const QString IN_KVA_RDG_FND;
    const QString IN_KVA_RDG_LEFT;
    // The caption is "Resolution", although RES stands for a "Results" caption in columns such as
    // IN_RES_FND_HI.
    const QString IN_RES_CD;
    const QString IN_FMW_VER;
    const QString IN_BATT_INSTL_DT;
    const QString IN_RDG_DVC_CD;
    // Captioned "Manufactured Date" and easily confused with IN_MFG, which is "Manufacturer" in
    // column 45.
    const QString IN_MFD_DT;
    const QString IN_VOLT_RANGE;
    // Column 138, the last in the default list. Its trailing comma is the one runExport cuts off,
    // so a column added after it changes the end of every line.
    const QString IN_READ_TRUNC_CD;

    // One map per row, from column name to value. The shared code reads only "Meter Number" from
    // them, to decide which serials get a line.
    QVector<QMap<QString, QString>> rows;
    // Loaded at the end of initExporter and saved whenever exportCsv ends, even after a failed
    // export.
    QJsonObject jsonSettings;
    // Set early in each run, before the folder and the file are created. After a failed run it can
    // therefore name a file that does not exist.
    QString filePath = QLatin1String("");
    // The chosen folder, with or without a final separator. If it is empty when an export starts,
    // it takes over defaultExportDir and keeps it.
    QString exportDir;
    // The meters to export, in line order; those without a row are passed over.
    QStringList serials;
    // Captions, not field names, in file order. Filled by initExporter from exportColumns or from
    // the IN_ properties.
    QStringList columns;
    // By caption: the text for an empty value, or for one that the column's allowed list does not
    // contain.
    QMap<QString, QString> defaultValues;
    // By caption. A column without an entry accepts any value; one with an empty list always gets
    // its default.
    QMap<QString, QStringList> allowedValues;
    // Consulted only while exportDir is empty, so it has to be set before the first exportCsv to
    // have an effect.
    QString defaultExportDir;

    virtual void editSettings() = 0;
    virtual QString version() = 0;
    // The result is appended to the export folder. A name with a subfolder works too, because
    // runExport creates the folder of the complete path.
    virtual QString exportFileName();
    // Empty: the host runs its own query.
    virtual QString query();
    // Empty: the property captions.
    virtual QStringList exportColumns();
    // Gets the caption and returns the raw value; blanking and defaults follow in columnValue. It
    // is called for every field, so 200 meters with 138 columns mean 27,600 calls, and slow
    // lookups are better prepared beforehand.
    virtual QString computeColumnValue(QString serial, QString column);
    // Final, so a plug-in changes values through computeColumnValue and cannot bypass the
    // replacement of separators.
    virtual QString getColumnValue(QString serial, QString column) final;
    // The delivery steps after the file is written; false stops the run.
    virtual bool afterExport(QString& error);
    // Runs only after afterExport returned true, with the finished file at filePath.
    virtual bool pushExport(QString& error);
    // Runs only after a successful pushExport. It is the last step, so its result becomes the
    // result of exportCsv.
    virtual bool afterPush(QString& error);
    // Empty before the first export, then the path of the latest run.
    virtual QString exportFilePath();
    // Returns an empty string for a caption without a default, which looks the same as a default
    // that is empty.
    virtual QString defaultValue(QString column);
    virtual QJsonObject settings();
    // Replaces the whole map; captions missing from the new one lose their defaults.
    virtual void setDefaultValues(QMap<QString, QString> values);
    // Also replaces the whole map, so a column left out of it accepts any value again.
    virtual void setAllowedValues(QMap<QString, QStringList> values);
    virtual void setSettings(QJsonObject settings);
    // Runs in the caller's thread and returns when the delivery steps are done. False means that a
    // step failed; the reason comes with exportFinished, not with the return value.
    virtual bool exportCsv() final;
    virtual void setData(QStringList serials, QVector<QMap<QString, QString>> rows) final;
    // Checks the name against pushMethods and passes it on to applyPushMethod only if it is a key
    // there.
    virtual void setPushMethod(QString method);
    // The keys are the names setPushMethod accepts. The values are not read by the shared code.
    virtual QMap<QString, QString> pushMethods();
    // Called first in initExporter, when the complete plug-in object exists, so it may use virtual
    // methods that a base constructor could not reach.
    virtual void initColumnValues() = 0;
    // Through setPushMethod it gets only names that pushMethods lists, so an override need not
    // handle unknown ones on that path.
    virtual void applyPushMethod(QString method) = 0;

    // To be called once the plug-in is loaded and before the first export; a repeated call
    // rebuilds the column list and reads the settings file again.
    void initExporter();
    // On any failure the settings in memory stay as they are; problems are logged, not returned.
    void readSettings();
    // Empty on success, else the reason.
    QString writeSettings();
    // The "Meter Number" of every row.
    QSet<QString> meterNumbers() const;

    // The settings file, in the user's configuration folder.
    static QString settingsPath();

signals:
    // Emitted before any other work of exportCsv, so a receiver can open its display in time for
    // the first status line.
    void exportStarted();
    // Mostly plain sentences, but the notice about replaced characters is HTML with its content
    // escaped, so a receiver has to show rich text.
    void updateStatus(QString status);
    // The text is empty when no step reported an error. The settings have been written by then,
    // and nothing more of the run follows.
    void exportFinished(QString err);

private:
    // Per meter serial, the captions of its fields that held a character
    // replaced by a blank (comma, quote, control character, line end).
    using CleanedFields = QVector<QPair<QString, QStringList>>;

    // Does the work between the start and end signals. It fills the error text and returns false
    // at the first failure, leaving the announcement to exportCsv.
    bool runExport(QString& error);
    // Shared by getColumnValue and the export, so both give the same text. The last argument may
    // be null when the caller does not need to know about replaced characters.
    QString columnValue(const QString& serial, const QString& column, bool* cleaned);
    // Static because it depends on the collected list alone. Its result is meant for updateStatus.
    static QString cleanedFieldsStatus(const CleanedFields& cleaned);
    // The property system needs a READ function for each caption. They can be private, because the
    // code moc generates for the properties belongs to the class. Their order here has no
    // influence on the file.
    QString read_IN_TYPE_SRV_GRP() const { return IN_TYPE_SRV_GRP; }
    QString read_IN_MTR_NBR() const { return IN_MTR_NBR; }
    QString read_IN_TEST_DATE() const { return IN_TEST_DATE; }
    QString read_IN_KWH_RDG_FND() const { return IN_KWH_RDG_FND; }
    QString read_IN_DMD_RDG_FND() const { return IN_DMD_RDG_FND; }
    QString read_IN_KVAR_RDG_FND() const { return IN_KVAR_RDG_FND; }
    QString read_IN_PWR_FACT_RES_FND() const { return IN_PWR_FACT_RES_FND; }
    QString read_IN_RES_FND_HI() const { return IN_RES_FND_HI; }
    QString read_IN_RES_FND_LO() const { return IN_RES_FND_LO; }
    QString read_IN_LT_LD_RES_FND() const { return IN_LT_LD_RES_FND; }
    QString read_IN_DMD_RES_FND() const { return IN_DMD_RES_FND; }
    QString read_IN_KVAR_RES_FND() const { return IN_KVAR_RES_FND; }
    QString read_IN_REASON_FOR_TEST() const { return IN_REASON_FOR_TEST; }
    QString read_IN_TESTER_INTL() const { return IN_TESTER_INTL; }
    QString read_IN_TEST_CMPY() const { return IN_TEST_CMPY; }
    QString read_IN_RMKS() const { return IN_RMKS; }
    QString read_IN_KWH_RDG_LEFT() const { return IN_KWH_RDG_LEFT; }
    QString read_IN_DMD_RDG_LEFT() const { return IN_DMD_RDG_LEFT; }
    QString read_IN_KVAR_RDG_LEFT() const { return IN_KVAR_RDG_LEFT; }
    QString read_IN_PWR_FACT_RES_LEFT() const { return IN_PWR_FACT_RES_LEFT; }
    QString read_IN_RES_LEFT_HI() const { return IN_RES_LEFT_HI; }
    QString read_IN_RES_LEFT_LO() const { return IN_RES_LEFT_LO; }
    QString read_IN_LT_LD_RES_LEFT() const { return IN_LT_LD_RES_LEFT; }
    QString read_IN_DMD_RES_LEFT() const { return IN_DMD_RES_LEFT; }
    QString read_IN_KVAR_RES_LEFT() const { return IN_KVAR_RES_LEFT; }
    QString read_IN_REVLTN_PER_MIN() const { return IN_REVLTN_PER_MIN; }
    QString read_IN_REBUILT_DT() const { return IN_REBUILT_DT; }
    QString read_IN_MTR_NBR_SEC() const { return IN_MTR_NBR_SEC; }
    // Returns the same text as read_IN_AMR_MOD_TYPE, so initExporter puts "Meter Type" into the
    // column list twice, at positions 29 and 113.
    QString read_IN_MTR_TYPE() const { return IN_MTR_TYPE; }
    QString read_IN_MTR_DIALS() const { return IN_MTR_DIALS; }
    QString read_IN_TYPE_DIALS() const { return IN_TYPE_DIALS; }
    QString read_IN_KVAR_DIALS() const { return IN_KVAR_DIALS; }
    QString read_IN_INT_MULT() const { return IN_INT_MULT; }
    QString read_IN_INT_DMD_MULT() const { return IN_INT_DMD_MULT; }
    QString read_IN_PO_PUR_DT() const { return IN_PO_PUR_DT; }
    QString read_IN_PO_NBR() const { return IN_PO_NBR; }
    QString read_IN_MTR_KH() const { return IN_MTR_KH; }
    QString read_IN_MTR_COST() const { return IN_MTR_COST; }
    QString read_IN_MTR_REG_RATIO() const { return IN_MTR_REG_RATIO; }
    QString read_IN_MTR_PHS() const { return IN_MTR_PHS; }
    QString read_IN_MTR_WIRES() const { return IN_MTR_WIRES; }
    QString read_IN_STRG_LOC() const { return IN_STRG_LOC; }
    QString read_IN_MTR_AMPS() const { return IN_MTR_AMPS; }
    QString read_IN_MTR_VOLTS() const { return IN_MTR_VOLTS; }
    QString read_IN_MFG() const { return IN_MFG; }
    QString read_IN_TYPE_DESC() const { return IN_TYPE_DESC; }
    QString read_IN_MTR_FORM_NBR() const { return IN_MTR_FORM_NBR; }
    QString read_IN_MISC_1() const { return IN_MISC_1; }
    QString read_IN_TEST_FREQ() const { return IN_TEST_FREQ; }
    QString read_IN_TEST_DUE_DT() const { return IN_TEST_DUE_DT; }
    QString read_IN_OMR_ID() const { return IN_OMR_ID; }
    QString read_IN_TAMPER_FLAG() const { return IN_TAMPER_FLAG; }
    QString read_IN_TAMPER_CD1() const { return IN_TAMPER_CD1; }
    QString read_IN_TAMPER_CD2() const { return IN_TAMPER_CD2; }
    QString read_IN_JUNK_FLAG() const { return IN_JUNK_FLAG; }
    QString read_IN_MR_ID_2() const { return IN_MR_ID_2; }
    QString read_IN_MTR_INSTL_COST() const { return IN_MTR_INSTL_COST; }
    QString read_IN_MTR_SEAL_NBR() const { return IN_MTR_SEAL_NBR; }
    QString read_IN_MTR_SEAL_DT() const { return IN_MTR_SEAL_DT; }
    QString read_IN_MTR_KE() const { return IN_MTR_KE; }
    QString read_IN_MTR_STAT_CD() const { return IN_MTR_STAT_CD; }
    QString read_IN_AMI_TYPE() const { return IN_AMI_TYPE; }
    QString read_IN_AMI_TRANSPONDER_ID() const { return IN_AMI_TRANSPONDER_ID; }
    QString read_IN_AMI_PORT_NBR() const { return IN_AMI_PORT_NBR; }
    QString read_IN_AMPS_FND_LO() const { return IN_AMPS_FND_LO; }
    QString read_IN_AMPS_FND_HI() const { return IN_AMPS_FND_HI; }
    QString read_IN_AMPS_PWR_FACT_RES_FND() const { return IN_AMPS_PWR_FACT_RES_FND; }
    QString read_IN_AMPS_LEFT_LO() const { return IN_AMPS_LEFT_LO; }
    QString read_IN_AMPS_LEFT_HI() const { return IN_AMPS_LEFT_HI; }
    QString read_IN_AMPS_PWR_FACT_RES_LEFT() const { return IN_AMPS_PWR_FACT_RES_LEFT; }
    QString read_IN_A_FND_LO() const { return IN_A_FND_LO; }
    QString read_IN_A_FND_HI() const { return IN_A_FND_HI; }
    QString read_IN_A_PWR_FACT_RES_FND() const { return IN_A_PWR_FACT_RES_FND; }
    QString read_IN_A_LEFT_LO() const { return IN_A_LEFT_LO; }
    QString read_IN_A_LEFT_HI() const { return IN_A_LEFT_HI; }
    QString read_IN_A_PWR_FACT_RES_LEFT() const { return IN_A_PWR_FACT_RES_LEFT; }
    QString read_IN_B_FND_LO() const { return IN_B_FND_LO; }
    QString read_IN_B_FND_HI() const { return IN_B_FND_HI; }
    QString read_IN_B_PWR_FACT_RES_FND() const { return IN_B_PWR_FACT_RES_FND; }
    QString read_IN_B_LEFT_LO() const { return IN_B_LEFT_LO; }
    QString read_IN_B_LEFT_HI() const { return IN_B_LEFT_HI; }
    QString read_IN_B_PWR_FACT_RES_LEFT() const { return IN_B_PWR_FACT_RES_LEFT; }
    QString read_IN_C_FND_LO() const { return IN_C_FND_LO; }
    QString read_IN_C_FND_HI() const { return IN_C_FND_HI; }
    QString read_IN_C_PWR_FACT_RES_FND() const { return IN_C_PWR_FACT_RES_FND; }
    QString read_IN_C_LEFT_LO() const { return IN_C_LEFT_LO; }
    QString read_IN_C_LEFT_HI() const { return IN_C_LEFT_HI; }
    QString read_IN_C_PWR_FACT_RES_LEFT() const { return IN_C_PWR_FACT_RES_LEFT; }
    QString read_IN_REVLTN_FND_LO() const { return IN_REVLTN_FND_LO; }
    QString read_IN_REVLTN_FND_HI() const { return IN_REVLTN_FND_HI; }
    QString read_IN_REVLTN_PWR_FACT_RES_FND() const { return IN_REVLTN_PWR_FACT_RES_FND; }
    QString read_IN_REVLTN_LEFT_LO() const { return IN_REVLTN_LEFT_LO; }
    QString read_IN_REVLTN_LEFT_HI() const { return IN_REVLTN_LEFT_HI; }
    // Spelled with LEF like its property; the name in the READ clause has to match exactly or the
    // generated code does not compile.
    QString read_IN_REVLTN_PWR_FACT_RES_LEF() const { return IN_REVLTN_PWR_FACT_RES_LEF; }
    QString read_IN_STDCNS_FND_LO() const { return IN_STDCNS_FND_LO; }
    QString read_IN_STDCNS_FND_HI() const { return IN_STDCNS_FND_HI; }
    QString read_IN_STDCNS_PWR_FACT_RES_FND() const { return IN_STDCNS_PWR_FACT_RES_FND; }
    QString read_IN_STDCNS_LEFT_LO() const { return IN_STDCNS_LEFT_LO; }
    QString read_IN_STDCNS_LEFT_HI() const { return IN_STDCNS_LEFT_HI; }
    QString read_IN_STDCNS_PWR_FACT_RES_LEFT() const { return IN_STDCNS_PWR_FACT_RES_LEFT; }
    QString read_IN_OPEN_1() const { return IN_OPEN_1; }
    QString read_IN_OPEN_2() const { return IN_OPEN_2; }
    QString read_IN_OPEN_3() const { return IN_OPEN_3; }
    QString read_IN_OPEN_4() const { return IN_OPEN_4; }
    QString read_IN_OPEN_5() const { return IN_OPEN_5; }
    QString read_IN_OPEN_6() const { return IN_OPEN_6; }
    QString read_IN_OPEN_7() const { return IN_OPEN_7; }
    QString read_IN_OPEN_8() const { return IN_OPEN_8; }
    QString read_IN_OPEN_9() const { return IN_OPEN_9; }
    QString read_IN_OPEN_10() const { return IN_OPEN_10; }
    QString read_IN_MTR_CLASS() const { return IN_MTR_CLASS; }
    QString read_IN_MTR_BASE_TYPE() const { return IN_MTR_BASE_TYPE; }
    QString read_IN_AMR_MOD_TYPE() const { return IN_AMR_MOD_TYPE; }
    QString read_IN_AMR_RDG_CD() const { return IN_AMR_RDG_CD; }
    QString read_IN_REM_INTER_DIS_TYPE() const { return IN_REM_INTER_DIS_TYPE; }
    QString read_IN_REM_INTER_DIS_ID() const { return IN_REM_INTER_DIS_ID; }
    QString read_IN_OMR_TYPE() const { return IN_OMR_TYPE; }
    QString read_IN_OMR_ID3() const { return IN_OMR_ID3; }
    QString read_IN_GRP_NBR() const { return IN_GRP_NBR; }
    QString read_IN_OMR_ID4() const { return IN_OMR_ID4; }
    QString read_IN_OMR_ID5() const { return IN_OMR_ID5; }
    QString read_IN_OMR_ID6() const { return IN_OMR_ID6; }
    QString read_IN_WATER_MTR_SZ() const { return IN_WATER_MTR_SZ; }
    QString read_IN_MDM_MTR_SW() const { return IN_MDM_MTR_SW; }
    QString read_IN_PART_NBR() const { return IN_PART_NBR; }
    QString read_IN_COST_OF_METER_BASE() const { return IN_COST_OF_METER_BASE; }
    QString read_IN_KVA_RES_FND() const { return IN_KVA_RES_FND; }
    QString read_IN_KVA_RES_LEFT() const { return IN_KVA_RES_LEFT; }
    QString read_IN_RETIRED_DATE() const { return IN_RETIRED_DATE; }
    QString read_IN_KVA_RDG_FND() const { return IN_KVA_RDG_FND; }
    QString read_IN_KVA_RDG_LEFT() const { return IN_KVA_RDG_LEFT; }
    QString read_IN_RES_CD() const { return IN_RES_CD; }
    QString read_IN_FMW_VER() const { return IN_FMW_VER; }
    QString read_IN_BATT_INSTL_DT() const { return IN_BATT_INSTL_DT; }
    QString read_IN_RDG_DVC_CD() const { return IN_RDG_DVC_CD; }
    QString read_IN_MFD_DT() const { return IN_MFD_DT; }
    QString read_IN_VOLT_RANGE() const { return IN_VOLT_RANGE; }
    // The last of the 138 readers, one for each property above.
    QString read_IN_READ_TRUNC_CD() const { return IN_READ_TRUNC_CD; }
};

// Makes qobject_cast to I_Pellory compare the identifier string instead of the class's
// meta-object, which works across the library boundary. The plug-in's class has to list the
// interface in Q_INTERFACES, and both sides need the same string, or the cast gives null and
// loadPluginInterface shows its wrongInterface text.
Q_DECLARE_INTERFACE(I_Pellory, I_Pellory_iid)
