// The binding rows of the 112 ideal sources: one row per model, seven
// members per kind. The position-force kinds come first, then the
// velocity-force, flow, thermal and magnetic ones, each group in catalogue
// order.
//
// SOURCE(model, kind's doc, prepare, transient initialize, simulate,
//        validate, DC initialize, simulate, validate, AC initialize, simulate)
//
// Close is Close_BASIC in every analysis and validate in AC is
// Validate_BASIC. The kind's doc, shared by its members, is what the model
// reference says of them. Each member's prepare and transient simulate
// function hand its kind and waveform to the one source implementation
// (SourceModel.cpp); they and the functions a kind's members share are
// written out per kind in PositionForceSources.cpp, VelocityForceSources.cpp
// and FluidThermalMagneticSources.cpp.
#include "Functions.h"
#include "domains/kernels/SourceKernels.h"

#include "domains/frame/ModelRows.h"

namespace domains {

namespace {

// What the model reference says of each kind; its seven members share it.
constexpr ModelDoc kDocS_TRB{DocDomain::TranslationPosition, DocFamily::Sources,
    "Displacement source: imposes the displacement of `TRB1` relative to `TRB2`."};
// The seven F_TRB rows share this text, as the S_TRB rows above share theirs. Transient pairs
// Initialize_THROUGH with each member's own simulate function and Validate_BASIC. DC uses
// Initialize_THROUGH_DC, with Simulate_F_TRB_DC for the constant and Simulate_F_TRB_DC_OFF for the
// six waveforms. AC reuses Initialize_THROUGH_DC, as every through kind in this table does, with
// one Simulate_F_TRB_AC for all seven. The driven force is output 1 of kSourceF_TRB, between
// position and velocity, so AC_MAG carries the force's quantity type.
constexpr ModelDoc kDocF_TRB{DocDomain::TranslationPosition, DocFamily::Sources,
    "Force source: drives the force through the source from `TRB1` to `TRB2`."};
// The V_TRB rows differ from the displacement and force rows in three columns. Transient
// initialize is the kind's own Initialize_V_TRB. In DC all seven members share Simulate_V_TRB_DC
// and there is no _DC_OFF variant, because the source holds S0 there instead of imposing VALUE or
// OFF. The DC validate splits by member: Validate_V_TRB_DC for the constant and
// Validate_V_TRB_DC_OFF for the six waveforms. DC and AC initialize are the across kernel's,
// matching the DAcross note in SourceKind.h.
constexpr ModelDoc kDocV_TRB{DocDomain::TranslationPosition, DocFamily::Sources,
    "Velocity source: imposes the rate of change of the displacement between its pins, starting from `S0`. In DC it "
    "holds `S0` and warns when its velocity is not zero."};
// The S_ROTB rows follow the S_TRB pattern: Initialize_ACROSS, Initialize_ACROSS_DC and
// Initialize_ACROSS_AC per analysis, and Validate_BASIC in every column. DC uses
// Simulate_S_ROTB_DC for the constant and Simulate_S_ROTB_DC_OFF for the six waveforms, and one
// Simulate_S_ROTB_AC serves all. The angle is both the imposed output and the across output 0 of
// kSourceS_ROTB. Torque and angular velocity fill outputs 1 and 2, and the angular velocity is
// written as 0 in DC.
constexpr ModelDoc kDocS_ROTB{
    DocDomain::RotationPosition, DocFamily::Sources, "Angle source: imposes the angle of `ROTB1` relative to `ROTB2`."};
// The F_ROTB rows mirror F_TRB: Initialize_THROUGH in transient, Initialize_THROUGH_DC in both DC
// and AC, Validate_BASIC throughout, and Simulate_F_ROTB_DC or Simulate_F_ROTB_DC_OFF depending on
// the member. In transient, SimulateSource passes the waveform value to Simulate_THROUGH.
// CopyOutputs then copies ACROSS to the angle, THROUGH to the torque and DACROSS to the angular
// velocity, except at the transient operating point, where that last output is written as 0.
constexpr ModelDoc kDocF_ROTB{DocDomain::RotationPosition, DocFamily::Sources,
    "Torque source: drives the torque through the source from `ROTB1` to `ROTB2`."};
// The V_ROTB rows repeat the V_TRB layout: Initialize_V_ROTB in transient, the across initializers
// in DC and AC, and one Simulate_V_ROTB_DC for all seven members. The DC validate is
// Validate_V_ROTB_DC for the constant and Validate_V_ROTB_DC_OFF for the six waveforms.
// kSourceV_ROTB's initialPosition makes PrepareSource declare PHI0, and the transient simulate
// reads PHI0 by that same name for Simulate_DACROSS. Both uses go through the one Quantity in
// kRotationB, so renaming it there changes both.
constexpr ModelDoc kDocV_ROTB{DocDomain::RotationPosition, DocFamily::Sources,
    "Angular-velocity source: imposes the rate of change of the angle between its pins, starting from `PHI0`. In DC "
    "it holds `PHI0` and warns when its angular velocity is not zero."};
// From here on, the rows cover the seventy velocity-force, flow, thermal and magnetic sources.
// They use the same kinds, in the same order, with the same function in each column as the
// macro-built table in SourceBindings.cpp, so an edit to these rows does not carry over there. The
// V_TR rows follow the across pattern: Initialize_ACROSS, Initialize_ACROSS_DC and
// Initialize_ACROSS_AC, Validate_BASIC everywhere, Simulate_V_TR_DC reading VALUE for the constant
// and Simulate_V_TR_DC_OFF reading OFF for the waveforms.
constexpr ModelDoc kDocV_TR{DocDomain::TranslationVelocity, DocFamily::Sources,
    "Velocity source: imposes the velocity of `TR1` relative to `TR2`."};
// The F_TR rows follow the through pattern: Initialize_THROUGH in transient, Initialize_THROUGH_DC
// in DC and AC, and Validate_BASIC in each column. In DC the constant member imposes its VALUE,
// default 1, while each waveform member imposes its OFF parameter. So F_TRSINE left at its
// defaults drives 0 in DC, even though its transient AMPL defaults to 326. The force is output 0
// of kSourceF_TR, and the velocity output shows the ACROSS state.
constexpr ModelDoc kDocF_TR{DocDomain::TranslationVelocity, DocFamily::Sources,
    "Force source: drives the force through the source from `TR1` to `TR2`."};
// The V_ROT rows follow the across pattern with Simulate_V_ROT_DC, Simulate_V_ROT_DC_OFF and
// Simulate_V_ROT_AC. In AC, SimulateSourceAC rotates AC_MAG by AC_PHASE in degrees to form one
// phasor. For example, a real AC_MAG of 0.001 (the default) with AC_PHASE 90 gives 0 + 0.001j,
// which Simulate_ACROSS_AC imposes as the angular velocity. CopyOutputs then writes the complex
// ACROSS and THROUGH states to the angular velocity and torque outputs.
constexpr ModelDoc kDocV_ROT{DocDomain::RotationVelocity, DocFamily::Sources,
    "Angular-velocity source: imposes the angular velocity of `ROT1` relative to `ROT2`."};
// The F_ROT rows follow the through pattern with Simulate_F_ROT_DC and Simulate_F_ROT_DC_OFF, and
// they reuse Initialize_THROUGH_DC for AC. At the transient operating point, ReportPartialPeriod
// checks their repeating waveforms. F_ROTSINE with FREQ 75 and the default TPERIO of 0.02 gives
// 1.5 periods, which is not whole, so a message is reported and the sine restarts every 20 ms.
// FREQ 100 gives exactly 2 periods and no message. F_ROTTRAPEZ and the constant F_ROT are never
// checked.
constexpr ModelDoc kDocF_ROT{DocDomain::RotationVelocity, DocFamily::Sources,
    "Torque source: drives the torque through the source from `ROT1` to `ROT2`."};
// The P rows follow the across pattern with Validate_BASIC in every analysis, unlike the Q rows
// below. kSourceP gives VALUE a default of 1000000 with the pressure's quantity type, so an
// unedited P holds that pressure in DC through Simulate_P_DC. PPULSE and the other waveform
// members use OFF instead, which defaults to 0. The pressure is output 0, and the flow, output 1,
// takes the THROUGH state.
constexpr ModelDoc kDocP{
    DocDomain::Hydraulics, DocFamily::Sources, "Pressure source: imposes the pressure of `H1` relative to `H2`."};
// Only the Q rows use Validate_BASIC_HYD, in the transient and DC columns. The AC column keeps
// Validate_BASIC, as SOURCE_ROW does in SourceBindings.cpp. kSourceQ's lowPressureFlag makes
// PrepareSource declare the extra FLAG state for the low-pressure check, giving the order ACROSS,
// FLAG, THROUGH, DACROSS, IACROSS. Otherwise the rows follow the through pattern, with
// Simulate_Q_DC imposing the constant's VALUE, default 0.0001, and Simulate_Q_DC_OFF imposing OFF
// for the waveforms.
constexpr ModelDoc kDocQ{DocDomain::Hydraulics, DocFamily::Sources,
    "Volume-flow source: drives the flow through the source from `H1` to `H2`; warns once when the pressure at a pin "
    "falls below -1E5 Pa."};
// The T rows follow the across pattern, with Initialize_ACROSS_AC in AC and Validate_BASIC
// everywhere. The constant T declares VALUE with a default of 293 and the temperature's quantity
// type, and Simulate_T_DC imposes it in DC. The waveform members declare TPERIO, AMPL, PHASE,
// PERIO, OFF and TDELAY instead, plus FREQ for all but TTRAPEZ. TSINE also declares DAMPING, and
// TTRAPEZ declares TRISE, TFALL and PWIDTH.
constexpr ModelDoc kDocT{
    DocDomain::Thermal, DocFamily::Sources, "Temperature source: imposes the temperature of `TH1` relative to `TH2`."};
// The H rows follow the through pattern: Initialize_THROUGH, Initialize_THROUGH_DC for both DC and
// AC, and Validate_BASIC in each column. The constant H imposes VALUE, default 1, and the waveform
// members impose their OFF parameter in DC. In transient, HTRAPEZ and HSINE pass the host's base
// step to their waveform function. When the step it returns differs from the base step,
// WaveformValue passes it on through setOSIM_ECM_SYNC.
constexpr ModelDoc kDocH{DocDomain::Thermal, DocFamily::Sources,
    "Heat-flow source: drives the heat flow through the source from `TH1` to `TH2`."};
// The MMF rows follow the across pattern, with Simulate_MMF_DC for the constant,
// Simulate_MMF_DC_OFF for the six waveforms and one Simulate_MMF_AC. The constant defaults to a
// VALUE of 10000. For the pulse and triangle members, WaveformValue passes both the tau and q
// parts of the phase time that Waveform_TIMEBASE computes from TDELAY. The step rise and fall
// members pass only tau, together with FREQ, AMPL, OFF and TDELAY.
constexpr ModelDoc kDocMMF{DocDomain::Magnetics, DocFamily::Sources,
    "Magnetomotive-force source: imposes the magnetic voltage of `MAG1` relative to `MAG2`."};
// The FLUX rows follow the through pattern and are the last group in the table:
// Initialize_THROUGH, Initialize_THROUGH_DC for DC and AC, and Validate_BASIC. The constant
// defaults to a VALUE of 1. kSourceFLUX names its across output kMagVoltage, so the ACROSS state
// is shown there and the imposed flux in output 1. AC_MAG, default 0.001, takes the flux's
// quantity type.
constexpr ModelDoc kDocFLUX{DocDomain::Magnetics, DocFamily::Sources,
    "Magnetic-flux source: drives the flux through the source from `MAG1` to `MAG2`."};

// clang-format off
constexpr ModelBinding kRows[] = {
SOURCE(S_TRB,         kDocS_TRB,             Prepare_S_TRB,          Initialize_ACROSS,   Simulate_S_TRB,          Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_TRB_DC,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_TRB_AC)
SOURCE(S_TRBPULSE,    kDocS_TRB,        Prepare_S_TRBPULSE,     Initialize_ACROSS,   Simulate_S_TRBPULSE,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_TRB_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_TRB_AC)
SOURCE(S_TRBTRIANG,   kDocS_TRB,       Prepare_S_TRBTRIANG,    Initialize_ACROSS,   Simulate_S_TRBTRIANG,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_TRB_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_TRB_AC)
SOURCE(S_TRBTRAPEZ,   kDocS_TRB,       Prepare_S_TRBTRAPEZ,    Initialize_ACROSS,   Simulate_S_TRBTRAPEZ,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_TRB_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_TRB_AC)
SOURCE(S_TRBSINE,     kDocS_TRB,         Prepare_S_TRBSINE,      Initialize_ACROSS,   Simulate_S_TRBSINE,      Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_TRB_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_TRB_AC)
SOURCE(S_TRBST_RISE,  kDocS_TRB,      Prepare_S_TRBST_RISE,   Initialize_ACROSS,   Simulate_S_TRBST_RISE,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_TRB_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_TRB_AC)
SOURCE(S_TRBST_FALL,  kDocS_TRB,      Prepare_S_TRBST_FALL,   Initialize_ACROSS,   Simulate_S_TRBST_FALL,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_TRB_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_TRB_AC)

SOURCE(F_TRB,         kDocF_TRB,             Prepare_F_TRB,          Initialize_THROUGH,  Simulate_F_TRB,          Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TRB_DC,       Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TRB_AC)
SOURCE(F_TRBPULSE,    kDocF_TRB,        Prepare_F_TRBPULSE,     Initialize_THROUGH,  Simulate_F_TRBPULSE,     Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TRB_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TRB_AC)
SOURCE(F_TRBTRIANG,   kDocF_TRB,       Prepare_F_TRBTRIANG,    Initialize_THROUGH,  Simulate_F_TRBTRIANG,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TRB_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TRB_AC)
SOURCE(F_TRBTRAPEZ,   kDocF_TRB,       Prepare_F_TRBTRAPEZ,    Initialize_THROUGH,  Simulate_F_TRBTRAPEZ,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TRB_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TRB_AC)
SOURCE(F_TRBSINE,     kDocF_TRB,         Prepare_F_TRBSINE,      Initialize_THROUGH,  Simulate_F_TRBSINE,      Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TRB_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TRB_AC)
SOURCE(F_TRBST_RISE,  kDocF_TRB,      Prepare_F_TRBST_RISE,   Initialize_THROUGH,  Simulate_F_TRBST_RISE,   Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TRB_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TRB_AC)
SOURCE(F_TRBST_FALL,  kDocF_TRB,      Prepare_F_TRBST_FALL,   Initialize_THROUGH,  Simulate_F_TRBST_FALL,   Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TRB_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TRB_AC)

SOURCE(V_TRB,         kDocV_TRB,             Prepare_V_TRB,          Initialize_V_TRB,    Simulate_V_TRB,          Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TRB_DC,       Validate_V_TRB_DC,       Initialize_ACROSS_AC,   Simulate_V_TRB_AC)
SOURCE(V_TRBPULSE,    kDocV_TRB,        Prepare_V_TRBPULSE,     Initialize_V_TRB,    Simulate_V_TRBPULSE,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TRB_DC,       Validate_V_TRB_DC_OFF,   Initialize_ACROSS_AC,   Simulate_V_TRB_AC)
SOURCE(V_TRBTRIANG,   kDocV_TRB,       Prepare_V_TRBTRIANG,    Initialize_V_TRB,    Simulate_V_TRBTRIANG,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TRB_DC,       Validate_V_TRB_DC_OFF,   Initialize_ACROSS_AC,   Simulate_V_TRB_AC)
SOURCE(V_TRBTRAPEZ,   kDocV_TRB,       Prepare_V_TRBTRAPEZ,    Initialize_V_TRB,    Simulate_V_TRBTRAPEZ,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TRB_DC,       Validate_V_TRB_DC_OFF,   Initialize_ACROSS_AC,   Simulate_V_TRB_AC)
SOURCE(V_TRBSINE,     kDocV_TRB,         Prepare_V_TRBSINE,      Initialize_V_TRB,    Simulate_V_TRBSINE,      Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TRB_DC,       Validate_V_TRB_DC_OFF,   Initialize_ACROSS_AC,   Simulate_V_TRB_AC)
SOURCE(V_TRBST_RISE,  kDocV_TRB,      Prepare_V_TRBST_RISE,   Initialize_V_TRB,    Simulate_V_TRBST_RISE,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TRB_DC,       Validate_V_TRB_DC_OFF,   Initialize_ACROSS_AC,   Simulate_V_TRB_AC)
SOURCE(V_TRBST_FALL,  kDocV_TRB,      Prepare_V_TRBST_FALL,   Initialize_V_TRB,    Simulate_V_TRBST_FALL,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TRB_DC,       Validate_V_TRB_DC_OFF,   Initialize_ACROSS_AC,   Simulate_V_TRB_AC)

SOURCE(S_ROTB,        kDocS_ROTB,           Prepare_S_ROTB,         Initialize_ACROSS,   Simulate_S_ROTB,         Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_ROTB_DC,      Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_ROTB_AC)
SOURCE(S_ROTBPULSE,   kDocS_ROTB,      Prepare_S_ROTBPULSE,    Initialize_ACROSS,   Simulate_S_ROTBPULSE,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_ROTB_DC_OFF,  Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_ROTB_AC)
SOURCE(S_ROTBTRIANG,  kDocS_ROTB,     Prepare_S_ROTBTRIANG,   Initialize_ACROSS,   Simulate_S_ROTBTRIANG,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_ROTB_DC_OFF,  Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_ROTB_AC)
SOURCE(S_ROTBTRAPEZ,  kDocS_ROTB,     Prepare_S_ROTBTRAPEZ,   Initialize_ACROSS,   Simulate_S_ROTBTRAPEZ,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_ROTB_DC_OFF,  Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_ROTB_AC)
SOURCE(S_ROTBSINE,    kDocS_ROTB,       Prepare_S_ROTBSINE,     Initialize_ACROSS,   Simulate_S_ROTBSINE,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_ROTB_DC_OFF,  Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_ROTB_AC)
SOURCE(S_ROTBST_RISE, kDocS_ROTB,    Prepare_S_ROTBST_RISE,  Initialize_ACROSS,   Simulate_S_ROTBST_RISE,  Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_ROTB_DC_OFF,  Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_ROTB_AC)
SOURCE(S_ROTBST_FALL, kDocS_ROTB,    Prepare_S_ROTBST_FALL,  Initialize_ACROSS,   Simulate_S_ROTBST_FALL,  Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_S_ROTB_DC_OFF,  Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_S_ROTB_AC)

SOURCE(F_ROTB,        kDocF_ROTB,           Prepare_F_ROTB,         Initialize_THROUGH,  Simulate_F_ROTB,         Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROTB_DC,      Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROTB_AC)
SOURCE(F_ROTBPULSE,   kDocF_ROTB,      Prepare_F_ROTBPULSE,    Initialize_THROUGH,  Simulate_F_ROTBPULSE,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROTB_DC_OFF,  Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROTB_AC)
SOURCE(F_ROTBTRIANG,  kDocF_ROTB,     Prepare_F_ROTBTRIANG,   Initialize_THROUGH,  Simulate_F_ROTBTRIANG,   Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROTB_DC_OFF,  Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROTB_AC)
SOURCE(F_ROTBTRAPEZ,  kDocF_ROTB,     Prepare_F_ROTBTRAPEZ,   Initialize_THROUGH,  Simulate_F_ROTBTRAPEZ,   Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROTB_DC_OFF,  Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROTB_AC)
SOURCE(F_ROTBSINE,    kDocF_ROTB,       Prepare_F_ROTBSINE,     Initialize_THROUGH,  Simulate_F_ROTBSINE,     Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROTB_DC_OFF,  Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROTB_AC)
SOURCE(F_ROTBST_RISE, kDocF_ROTB,    Prepare_F_ROTBST_RISE,  Initialize_THROUGH,  Simulate_F_ROTBST_RISE,  Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROTB_DC_OFF,  Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROTB_AC)
SOURCE(F_ROTBST_FALL, kDocF_ROTB,    Prepare_F_ROTBST_FALL,  Initialize_THROUGH,  Simulate_F_ROTBST_FALL,  Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROTB_DC_OFF,  Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROTB_AC)

SOURCE(V_ROTB,        kDocV_ROTB,           Prepare_V_ROTB,         Initialize_V_ROTB,   Simulate_V_ROTB,         Validate_V_ROTB,     Initialize_ACROSS_DC,   Simulate_V_ROTB_DC,      Validate_V_ROTB_DC,      Initialize_ACROSS_AC,   Simulate_V_ROTB_AC)
SOURCE(V_ROTBPULSE,   kDocV_ROTB,      Prepare_V_ROTBPULSE,    Initialize_V_ROTB,   Simulate_V_ROTBPULSE,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROTB_DC,      Validate_V_ROTB_DC_OFF,  Initialize_ACROSS_AC,   Simulate_V_ROTB_AC)
SOURCE(V_ROTBTRIANG,  kDocV_ROTB,     Prepare_V_ROTBTRIANG,   Initialize_V_ROTB,   Simulate_V_ROTBTRIANG,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROTB_DC,      Validate_V_ROTB_DC_OFF,  Initialize_ACROSS_AC,   Simulate_V_ROTB_AC)
SOURCE(V_ROTBTRAPEZ,  kDocV_ROTB,     Prepare_V_ROTBTRAPEZ,   Initialize_V_ROTB,   Simulate_V_ROTBTRAPEZ,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROTB_DC,      Validate_V_ROTB_DC_OFF,  Initialize_ACROSS_AC,   Simulate_V_ROTB_AC)
SOURCE(V_ROTBSINE,    kDocV_ROTB,       Prepare_V_ROTBSINE,     Initialize_V_ROTB,   Simulate_V_ROTBSINE,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROTB_DC,      Validate_V_ROTB_DC_OFF,  Initialize_ACROSS_AC,   Simulate_V_ROTB_AC)
SOURCE(V_ROTBST_RISE, kDocV_ROTB,    Prepare_V_ROTBST_RISE,  Initialize_V_ROTB,   Simulate_V_ROTBST_RISE,  Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROTB_DC,      Validate_V_ROTB_DC_OFF,  Initialize_ACROSS_AC,   Simulate_V_ROTB_AC)
SOURCE(V_ROTBST_FALL, kDocV_ROTB,    Prepare_V_ROTBST_FALL,  Initialize_V_ROTB,   Simulate_V_ROTBST_FALL,  Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROTB_DC,      Validate_V_ROTB_DC_OFF,  Initialize_ACROSS_AC,   Simulate_V_ROTB_AC)

SOURCE(V_TR,          kDocV_TR,               Prepare_V_TR,           Initialize_ACROSS,   Simulate_V_TR,           Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TR_DC,        Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_TR_AC)
SOURCE(V_TRPULSE,     kDocV_TR,          Prepare_V_TRPULSE,      Initialize_ACROSS,   Simulate_V_TRPULSE,      Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TR_DC_OFF,    Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_TR_AC)
SOURCE(V_TRTRIANG,    kDocV_TR,         Prepare_V_TRTRIANG,     Initialize_ACROSS,   Simulate_V_TRTRIANG,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TR_DC_OFF,    Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_TR_AC)
SOURCE(V_TRTRAPEZ,    kDocV_TR,         Prepare_V_TRTRAPEZ,     Initialize_ACROSS,   Simulate_V_TRTRAPEZ,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TR_DC_OFF,    Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_TR_AC)
SOURCE(V_TRSINE,      kDocV_TR,           Prepare_V_TRSINE,       Initialize_ACROSS,   Simulate_V_TRSINE,       Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TR_DC_OFF,    Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_TR_AC)
SOURCE(V_TRST_RISE,   kDocV_TR,        Prepare_V_TRST_RISE,    Initialize_ACROSS,   Simulate_V_TRST_RISE,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TR_DC_OFF,    Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_TR_AC)
SOURCE(V_TRST_FALL,   kDocV_TR,        Prepare_V_TRST_FALL,    Initialize_ACROSS,   Simulate_V_TRST_FALL,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_TR_DC_OFF,    Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_TR_AC)

SOURCE(F_TR,          kDocF_TR,               Prepare_F_TR,           Initialize_THROUGH,  Simulate_F_TR,           Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TR_DC,        Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TR_AC)
SOURCE(F_TRPULSE,     kDocF_TR,          Prepare_F_TRPULSE,      Initialize_THROUGH,  Simulate_F_TRPULSE,      Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TR_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TR_AC)
SOURCE(F_TRTRIANG,    kDocF_TR,         Prepare_F_TRTRIANG,     Initialize_THROUGH,  Simulate_F_TRTRIANG,     Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TR_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TR_AC)
SOURCE(F_TRTRAPEZ,    kDocF_TR,         Prepare_F_TRTRAPEZ,     Initialize_THROUGH,  Simulate_F_TRTRAPEZ,     Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TR_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TR_AC)
SOURCE(F_TRSINE,      kDocF_TR,           Prepare_F_TRSINE,       Initialize_THROUGH,  Simulate_F_TRSINE,       Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TR_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TR_AC)
SOURCE(F_TRST_RISE,   kDocF_TR,        Prepare_F_TRST_RISE,    Initialize_THROUGH,  Simulate_F_TRST_RISE,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TR_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TR_AC)
SOURCE(F_TRST_FALL,   kDocF_TR,        Prepare_F_TRST_FALL,    Initialize_THROUGH,  Simulate_F_TRST_FALL,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_TR_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_TR_AC)

SOURCE(V_ROT,         kDocV_ROT,             Prepare_V_ROT,          Initialize_ACROSS,   Simulate_V_ROT,          Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROT_DC,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_ROT_AC)
SOURCE(V_ROTPULSE,    kDocV_ROT,        Prepare_V_ROTPULSE,     Initialize_ACROSS,   Simulate_V_ROTPULSE,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROT_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_ROT_AC)
SOURCE(V_ROTTRIANG,   kDocV_ROT,       Prepare_V_ROTTRIANG,    Initialize_ACROSS,   Simulate_V_ROTTRIANG,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROT_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_ROT_AC)
SOURCE(V_ROTTRAPEZ,   kDocV_ROT,       Prepare_V_ROTTRAPEZ,    Initialize_ACROSS,   Simulate_V_ROTTRAPEZ,    Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROT_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_ROT_AC)
SOURCE(V_ROTSINE,     kDocV_ROT,         Prepare_V_ROTSINE,      Initialize_ACROSS,   Simulate_V_ROTSINE,      Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROT_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_ROT_AC)
SOURCE(V_ROTST_RISE,  kDocV_ROT,      Prepare_V_ROTST_RISE,   Initialize_ACROSS,   Simulate_V_ROTST_RISE,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROT_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_ROT_AC)
SOURCE(V_ROTST_FALL,  kDocV_ROT,      Prepare_V_ROTST_FALL,   Initialize_ACROSS,   Simulate_V_ROTST_FALL,   Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_V_ROT_DC_OFF,   Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_V_ROT_AC)

SOURCE(F_ROT,         kDocF_ROT,             Prepare_F_ROT,          Initialize_THROUGH,  Simulate_F_ROT,          Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROT_DC,       Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROT_AC)
SOURCE(F_ROTPULSE,    kDocF_ROT,        Prepare_F_ROTPULSE,     Initialize_THROUGH,  Simulate_F_ROTPULSE,     Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROT_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROT_AC)
SOURCE(F_ROTTRIANG,   kDocF_ROT,       Prepare_F_ROTTRIANG,    Initialize_THROUGH,  Simulate_F_ROTTRIANG,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROT_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROT_AC)
SOURCE(F_ROTTRAPEZ,   kDocF_ROT,       Prepare_F_ROTTRAPEZ,    Initialize_THROUGH,  Simulate_F_ROTTRAPEZ,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROT_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROT_AC)
SOURCE(F_ROTSINE,     kDocF_ROT,         Prepare_F_ROTSINE,      Initialize_THROUGH,  Simulate_F_ROTSINE,      Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROT_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROT_AC)
SOURCE(F_ROTST_RISE,  kDocF_ROT,      Prepare_F_ROTST_RISE,   Initialize_THROUGH,  Simulate_F_ROTST_RISE,   Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROT_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROT_AC)
SOURCE(F_ROTST_FALL,  kDocF_ROT,      Prepare_F_ROTST_FALL,   Initialize_THROUGH,  Simulate_F_ROTST_FALL,   Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_F_ROT_DC_OFF,   Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_F_ROT_AC)

SOURCE(P,             kDocP,                     Prepare_P,              Initialize_ACROSS,   Simulate_P,              Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_P_DC,           Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_P_AC)
SOURCE(PPULSE,        kDocP,                Prepare_PPULSE,         Initialize_ACROSS,   Simulate_PPULSE,         Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_P_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_P_AC)
SOURCE(PTRIANG,       kDocP,               Prepare_PTRIANG,        Initialize_ACROSS,   Simulate_PTRIANG,        Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_P_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_P_AC)
SOURCE(PTRAPEZ,       kDocP,               Prepare_PTRAPEZ,        Initialize_ACROSS,   Simulate_PTRAPEZ,        Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_P_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_P_AC)
SOURCE(PSINE,         kDocP,                 Prepare_PSINE,          Initialize_ACROSS,   Simulate_PSINE,          Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_P_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_P_AC)
SOURCE(PST_RISE,      kDocP,              Prepare_PST_RISE,       Initialize_ACROSS,   Simulate_PST_RISE,       Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_P_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_P_AC)
SOURCE(PST_FALL,      kDocP,              Prepare_PST_FALL,       Initialize_ACROSS,   Simulate_PST_FALL,       Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_P_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_P_AC)

SOURCE(Q,             kDocQ,                     Prepare_Q,              Initialize_THROUGH,  Simulate_Q,              Validate_BASIC_HYD,  Initialize_THROUGH_DC,  Simulate_Q_DC,           Validate_BASIC_HYD,      Initialize_THROUGH_DC,  Simulate_Q_AC)
SOURCE(QPULSE,        kDocQ,                Prepare_QPULSE,         Initialize_THROUGH,  Simulate_QPULSE,         Validate_BASIC_HYD,  Initialize_THROUGH_DC,  Simulate_Q_DC_OFF,       Validate_BASIC_HYD,      Initialize_THROUGH_DC,  Simulate_Q_AC)
SOURCE(QTRIANG,       kDocQ,               Prepare_QTRIANG,        Initialize_THROUGH,  Simulate_QTRIANG,        Validate_BASIC_HYD,  Initialize_THROUGH_DC,  Simulate_Q_DC_OFF,       Validate_BASIC_HYD,      Initialize_THROUGH_DC,  Simulate_Q_AC)
SOURCE(QTRAPEZ,       kDocQ,               Prepare_QTRAPEZ,        Initialize_THROUGH,  Simulate_QTRAPEZ,        Validate_BASIC_HYD,  Initialize_THROUGH_DC,  Simulate_Q_DC_OFF,       Validate_BASIC_HYD,      Initialize_THROUGH_DC,  Simulate_Q_AC)
SOURCE(QSINE,         kDocQ,                 Prepare_QSINE,          Initialize_THROUGH,  Simulate_QSINE,          Validate_BASIC_HYD,  Initialize_THROUGH_DC,  Simulate_Q_DC_OFF,       Validate_BASIC_HYD,      Initialize_THROUGH_DC,  Simulate_Q_AC)
SOURCE(QST_RISE,      kDocQ,              Prepare_QST_RISE,       Initialize_THROUGH,  Simulate_QST_RISE,       Validate_BASIC_HYD,  Initialize_THROUGH_DC,  Simulate_Q_DC_OFF,       Validate_BASIC_HYD,      Initialize_THROUGH_DC,  Simulate_Q_AC)
SOURCE(QST_FALL,      kDocQ,              Prepare_QST_FALL,       Initialize_THROUGH,  Simulate_QST_FALL,       Validate_BASIC_HYD,  Initialize_THROUGH_DC,  Simulate_Q_DC_OFF,       Validate_BASIC_HYD,      Initialize_THROUGH_DC,  Simulate_Q_AC)

SOURCE(T,             kDocT,                     Prepare_T,              Initialize_ACROSS,   Simulate_T,              Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_T_DC,           Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_T_AC)
SOURCE(TPULSE,        kDocT,                Prepare_TPULSE,         Initialize_ACROSS,   Simulate_TPULSE,         Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_T_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_T_AC)
SOURCE(TTRIANG,       kDocT,               Prepare_TTRIANG,        Initialize_ACROSS,   Simulate_TTRIANG,        Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_T_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_T_AC)
SOURCE(TTRAPEZ,       kDocT,               Prepare_TTRAPEZ,        Initialize_ACROSS,   Simulate_TTRAPEZ,        Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_T_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_T_AC)
SOURCE(TSINE,         kDocT,                 Prepare_TSINE,          Initialize_ACROSS,   Simulate_TSINE,          Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_T_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_T_AC)
SOURCE(TST_RISE,      kDocT,              Prepare_TST_RISE,       Initialize_ACROSS,   Simulate_TST_RISE,       Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_T_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_T_AC)
SOURCE(TST_FALL,      kDocT,              Prepare_TST_FALL,       Initialize_ACROSS,   Simulate_TST_FALL,       Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_T_DC_OFF,       Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_T_AC)

SOURCE(H,             kDocH,                     Prepare_H,              Initialize_THROUGH,  Simulate_H,              Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_H_DC,           Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_H_AC)
SOURCE(HPULSE,        kDocH,                Prepare_HPULSE,         Initialize_THROUGH,  Simulate_HPULSE,         Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_H_DC_OFF,       Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_H_AC)
SOURCE(HTRIANG,       kDocH,               Prepare_HTRIANG,        Initialize_THROUGH,  Simulate_HTRIANG,        Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_H_DC_OFF,       Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_H_AC)
SOURCE(HTRAPEZ,       kDocH,               Prepare_HTRAPEZ,        Initialize_THROUGH,  Simulate_HTRAPEZ,        Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_H_DC_OFF,       Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_H_AC)
SOURCE(HSINE,         kDocH,                 Prepare_HSINE,          Initialize_THROUGH,  Simulate_HSINE,          Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_H_DC_OFF,       Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_H_AC)
SOURCE(HST_RISE,      kDocH,              Prepare_HST_RISE,       Initialize_THROUGH,  Simulate_HST_RISE,       Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_H_DC_OFF,       Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_H_AC)
SOURCE(HST_FALL,      kDocH,              Prepare_HST_FALL,       Initialize_THROUGH,  Simulate_HST_FALL,       Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_H_DC_OFF,       Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_H_AC)

SOURCE(MMF,           kDocMMF,                 Prepare_MMF,            Initialize_ACROSS,   Simulate_MMF,            Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_MMF_DC,         Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_MMF_AC)
SOURCE(MMFPULSE,      kDocMMF,            Prepare_MMFPULSE,       Initialize_ACROSS,   Simulate_MMFPULSE,       Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_MMF_DC_OFF,     Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_MMF_AC)
SOURCE(MMFTRIANG,     kDocMMF,           Prepare_MMFTRIANG,      Initialize_ACROSS,   Simulate_MMFTRIANG,      Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_MMF_DC_OFF,     Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_MMF_AC)
SOURCE(MMFTRAPEZ,     kDocMMF,           Prepare_MMFTRAPEZ,      Initialize_ACROSS,   Simulate_MMFTRAPEZ,      Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_MMF_DC_OFF,     Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_MMF_AC)
SOURCE(MMFSINE,       kDocMMF,             Prepare_MMFSINE,        Initialize_ACROSS,   Simulate_MMFSINE,        Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_MMF_DC_OFF,     Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_MMF_AC)
SOURCE(MMFST_RISE,    kDocMMF,          Prepare_MMFST_RISE,     Initialize_ACROSS,   Simulate_MMFST_RISE,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_MMF_DC_OFF,     Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_MMF_AC)
SOURCE(MMFST_FALL,    kDocMMF,          Prepare_MMFST_FALL,     Initialize_ACROSS,   Simulate_MMFST_FALL,     Validate_BASIC,      Initialize_ACROSS_DC,   Simulate_MMF_DC_OFF,     Validate_BASIC,          Initialize_ACROSS_AC,   Simulate_MMF_AC)

SOURCE(FLUX,          kDocFLUX,               Prepare_FLUX,           Initialize_THROUGH,  Simulate_FLUX,           Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_FLUX_DC,        Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_FLUX_AC)
SOURCE(FLUXPULSE,     kDocFLUX,          Prepare_FLUXPULSE,      Initialize_THROUGH,  Simulate_FLUXPULSE,      Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_FLUX_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_FLUX_AC)
SOURCE(FLUXTRIANG,    kDocFLUX,         Prepare_FLUXTRIANG,     Initialize_THROUGH,  Simulate_FLUXTRIANG,     Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_FLUX_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_FLUX_AC)
SOURCE(FLUXTRAPEZ,    kDocFLUX,         Prepare_FLUXTRAPEZ,     Initialize_THROUGH,  Simulate_FLUXTRAPEZ,     Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_FLUX_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_FLUX_AC)
SOURCE(FLUXSINE,      kDocFLUX,           Prepare_FLUXSINE,       Initialize_THROUGH,  Simulate_FLUXSINE,       Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_FLUX_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_FLUX_AC)
SOURCE(FLUXST_RISE,   kDocFLUX,        Prepare_FLUXST_RISE,    Initialize_THROUGH,  Simulate_FLUXST_RISE,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_FLUX_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_FLUX_AC)
SOURCE(FLUXST_FALL,   kDocFLUX,        Prepare_FLUXST_FALL,    Initialize_THROUGH,  Simulate_FLUXST_FALL,    Validate_BASIC,      Initialize_THROUGH_DC,  Simulate_FLUX_DC_OFF,    Validate_BASIC,          Initialize_THROUGH_DC,  Simulate_FLUX_AC)
};
// clang-format on

}  // namespace

// kIndex is constexpr, so IndexRows runs over all 112 rows at compile time and any row edit is
// reindexed on rebuild. Its cells go to the table beside the rows.
constexpr BindingIndex kIndex = IndexRows(kRows);
// The count is derived from the array: sixteen kinds of seven members give 112, so adding or
// removing a row needs no other edit here.
const BindingTable kSourceBindings{kRows, static_cast<int>(sizeof kRows / sizeof kRows[0]), kIndex.cells};

}  // namespace domains
