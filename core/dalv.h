/*
 * dalv.h - the C interface of libdalv, a design and diagnostic engine for
 * sucker-rod pumping wells.
 *
 * A host loads libdalv.so, creates a design with CreateDalvObj(), fills it
 * (parameters, rods, tubing, pumping unit, survey, measured card), runs it and
 * reads results back into buffers it owns.  Every function that takes a
 * design handle takes it first; only DeleteDalvObj() accepts NULL.
 *
 * Conventions
 *   - Setters and actions return 1 on success and 0 on failure; a failure is
 *     described by one line on the log channel and changes nothing.
 *   - Counts are int32_t.  Array getters copy exactly as many entries as the
 *     matching count getter reports into a buffer the host allocates.
 *   - Texts are NUL-terminated UTF-8.  Setters copy into fixed-size members and
 *     cut over-long texts at a character boundary; text getters return a
 *     pointer into the design that stays valid until the text changes or the
 *     design is deleted.
 *   - Units: ft, in, lb, psi, strokes per minute, seconds.
 *   - Records are passed by value with the platform C calling convention.
 *     Flag fields in records are single bytes: 0 is false, anything else true.
 *   - No function lets a C++ exception reach the host.
 *   - Log and status callbacks run on the thread that logs, while that
 *     channel's lock is held.  A callback may call back into the library;
 *     lines it logs on its own channel go to standard error instead.  A design
 *     must not be deleted from a callback running on its own cloud thread.
 *
 * The whole SQLite 3 C API (sqlite3_*) is exported as well; no part of libdalv
 * uses it.
 */
#ifndef DALV_H
#define DALV_H

#include <stddef.h>
#include <stdint.h>

#if defined(__GNUC__)
#define DALV_EXPORT __attribute__((visibility("default")))
#else
#define DALV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A design: opaque to the host, created by CreateDalvObj(). */
typedef struct dalv_opaque dalv_opaque;

/* One byte flag in host records: 0 false, non-zero true. */
typedef uint8_t dalv_bool;

/* ------------------------------------------------------------------------ */
/* Equipment records                                                         */
/* ------------------------------------------------------------------------ */

/* One rod taper (a section of equal rods), 104 bytes.  W, E, R, RL or a slope
 * of 0 or less means "not given" and is replaced by the rod-string default.
 * A taper with L <= 0 stays in the list but is not part of the string. */
typedef struct TaperBase_t {
    char id[32];                 /* rod name, at most 31 characters */
    double L;                    /* taper length, ft */
    double D;                    /* rod diameter, in */
    double W;                    /* weight in air, lb/ft */
    double T;                    /* tensile strength, psi */
    double E;                    /* modulus of elasticity, psi */
    double R;                    /* rod density, lb/ft3 */
    double RL;                   /* length of one rod, ft */
    double tensileSlope;         /* divisor of T in the allowable stress */
    double stressAllowableSlope; /* factor of the minimum stress */
} TaperBase_t;

/* One tubing section, 64 bytes.  The engine uses L, ID, OD and E. */
typedef struct TubingBase_t {
    double L;      /* length, ft */
    double ID;     /* inside diameter, in */
    double OD;     /* outside diameter, in */
    double weight; /* lb/ft */
    double W;
    double T;
    double E;      /* modulus of elasticity, psi */
    double R;      /* density */
} TubingBase_t;

/* One casing section, 96 bytes; stored and handed back only. */
typedef struct CasingBase_t {
    double L;      /* length, ft */
    double ID;     /* inside diameter, in */
    double OD;     /* outside diameter, in */
    double weight; /* lb/ft */
    char type[32];
    char grade[32];
} CasingBase_t;

/* The pumping unit, 136 bytes.  PuApi_t is the same record under the name
 * used when the unit comes from an API geometry designation. */
typedef struct PuInfo_t {
    int32_t Rotate;            /* sign of crank rotation, default 1 */
    double A;                  /* geometry dimension A, in */
    double P;                  /* pitman length, in */
    double C;                  /* geometry dimension C, in */
    double I;                  /* geometry dimension I, in */
    double K;                  /* geometry dimension K, in */
    double R;                  /* crank radius, in */
    double Torque;             /* gear reducer rating, in-lb */
    double Structure;          /* structure rating, lb */
    double MaxStroke;          /* longest stroke, in */
    char Type;                 /* unit family letter, default 'C' */
    dalv_bool isDoubleReducer; /* double-reduction gearbox */
    double CBE;                /* counterbalance effect, lb */
    double B;                  /* structural unbalance, lb */
    double Tau;                /* crank phase angle, degrees */
    double Cyl;                /* air-balance value */
    double CylFactor;          /* air-balance factor */
    double S;                  /* air-balance value */
} PuInfo_t;
typedef PuInfo_t PuApi_t;

/* ------------------------------------------------------------------------ */
/* Logging and status channels (process-wide, no design handle)              */
/* ------------------------------------------------------------------------ */

/* Receives one finished log line, without a trailing newline. */
typedef void (*LogCallback_t)(const char* line);
/* Receives a status code of the cloud link and its text. */
typedef void (*StatusCallback_t)(int code, const char* text);

/* The installed callbacks; NULL sends lines to standard error.  Install them
 * with the setters below, which take the channel's lock. */
DALV_EXPORT extern LogCallback_t log_callback;
DALV_EXPORT extern StatusCallback_t status_callback;

/* Installs the log callback; NULL restores standard error. */
DALV_EXPORT void SetLoggingCallback(LogCallback_t cb);
/* Installs the status callback; NULL restores standard error. */
DALV_EXPORT void SetStatusCallback(StatusCallback_t cb);

/* ------------------------------------------------------------------------ */
/* Design object, texts and version                                          */
/* ------------------------------------------------------------------------ */

/* A new design titled "New Design"; NULL (and one log line) on failure. */
DALV_EXPORT dalv_opaque* CreateDalvObj(void);
/* Frees a design; NULL and handles not made by CreateDalvObj are ignored. */
DALV_EXPORT void DeleteDalvObj(dalv_opaque* h);
/* Logs a summary of the design, one line at a time. */
DALV_EXPORT void PrintDalvObj(dalv_opaque* h);
/* Copies the library version (major, minor, revision, build) into out[0..3]. */
DALV_EXPORT void GetDalvVersion(dalv_opaque* h, int32_t* out);
/* Records the host's platform text (at most 15 bytes kept) and version. */
DALV_EXPORT int32_t SetClientVersion(dalv_opaque* h, const char* platform, int32_t major,
                                     int32_t minor, int32_t revision, int32_t build);
/* Counts calls of rundalv() in this process; returns the new count. */
DALV_EXPORT int32_t rundalv(void);
/* Process-wide count of rundalv() calls. */
DALV_EXPORT extern int32_t tmpruncount;

/* Title (at most 63 bytes kept); NULL is refused. */
DALV_EXPORT int32_t SetDesignTitle(dalv_opaque* h, const char* title);
DALV_EXPORT const char* GetDesignTitle(dalv_opaque* h);
/* Comment (at most 8191 bytes kept); NULL is refused. */
DALV_EXPORT int32_t SetComment(dalv_opaque* h, const char* comment);
DALV_EXPORT const char* GetComment(dalv_opaque* h);
/* Identifier of the design in the design service; empty until set. */
DALV_EXPORT const char* GetDesignID(dalv_opaque* h);

/* ------------------------------------------------------------------------ */
/* Run parameters and solver settings                                       */
/* ------------------------------------------------------------------------ */

/* The run parameters, 248 bytes.  Diag values belong to the two diagnostic
 * configurations (measured and upscaled card), Pred values to the predictive
 * one. */
typedef struct WaveParams_t {
    double wellDepth;           /* ft */
    double spmDiag;             /* strokes per minute */
    double spmPred;
    double dampingUpDiag;       /* upstroke damping factor */
    double dampingDownDiag;     /* downstroke damping factor */
    double dampingUpPred;
    double dampingDownPred;
    double sgFluidDiag;         /* fluid specific gravity */
    double sgFluidPred;
    double viscosityDiag;       /* fluid viscosity */
    double viscosityPred;
    double plungerDiameterDiag; /* in */
    double plungerLengthDiag;   /* in */
    double plungerFitDiag;      /* diametral clearance, in */
    double plungerDiameterPred;
    double plungerLengthPred;
    double plungerFitPred;
    double tubingPressureDiag;  /* psi */
    double casingPressureDiag;  /* psi */
    double tubingPressurePred;
    double casingPressurePred;
    double fluidLevelDiag;      /* ft below the surface */
    double fluidLevelPred;
    double pumpDepthDiag;       /* ft */
    double pumpDepthPred;
    double anchorDepthDiag;     /* tubing anchor, ft; -1 without tubing */
    double anchorDepthPred;
    double fo;                  /* fluid load on the plunger, lbf */
    double fillage;             /* pump fillage, kept within 0..1 */
    double compression;         /* gas-compression exponent of the pump model */
    dalv_bool usePumpingUnitForPosition; /* predictive motion from the pumping unit */
} WaveParams_t;

/* The solver settings, 20 bytes. */
typedef struct WaveSettings_t {
    int32_t predAlgorithmType;   /* 0 standard, 1 older, 2 experimental pump model */
    int32_t predNodesPerSection; /* nodes per rod section of the predictive run, 1..1000 */
    dalv_bool subtractBuoyancyForce; /* rod loads less the fluid force on the node */
    dalv_bool shiftPositionsToZero;  /* computed positions shifted to a minimum of 0 */
    int32_t extraParams;         /* reserved: logged when not 0, never stored */
    dalv_bool skipMeas;          /* a run leaves the measured-card configuration out */
    dalv_bool skipUpsc;          /* ... the upscaled-card configuration */
    dalv_bool skipPred;          /* ... the predictive configuration */
} WaveSettings_t;

/* What the engine derived for the three configurations, 88 bytes. */
typedef struct WaveParamsReadOnly_t {
    int32_t nodeCountMeas;
    int32_t nodeCountUpsc;
    int32_t nodeCountPred;
    double dtMeas;              /* time step, s */
    double dtUpsc;
    double dtPred;
    int32_t pointCountMeas;     /* points per stroke */
    int32_t pointCountUpsc;
    int32_t pointCountPred;
    double periodMeas;          /* stroke period, s */
    double periodPred;
    double fluidForceMeas;      /* fluid force on the bottom node */
    double fluidForcePred;
} WaveParamsReadOnly_t;

/* The parameters in force: Diag values from the measured-card configuration,
 * pump depth from the tubing (else the bottom of the rod string, else 0),
 * anchor depth from the tubing (else -1).  A zero record for a bad handle. */
DALV_EXPORT WaveParams_t GetWaveParams(dalv_opaque* h);
/* Stores every value that differs from the one in force, marks what must run
 * again and recomputes the predictive Fo and pump pressures.  Fillage is
 * clamped to 0..1.  A record holding NaN or an infinity is refused: 0, one
 * log line naming the field, nothing changed.  Else 1. */
DALV_EXPORT int32_t SetWaveParams(dalv_opaque* h, WaveParams_t params);
/* Node counts, time steps, point counts, periods and bottom fluid forces. */
DALV_EXPORT WaveParamsReadOnly_t GetWaveParamsReadOnly(dalv_opaque* h);
/* Stores the settings; an algorithm outside 0..2 is replaced by 0 and a node
 * count outside 1..1000 ignored, each with a log line.  Returns 1. */
DALV_EXPORT int32_t SetWaveSettings(dalv_opaque* h, WaveSettings_t settings);
/* The settings in force; extraParams is always 0. */
DALV_EXPORT WaveSettings_t GetWaveSettings(dalv_opaque* h);

/* ------------------------------------------------------------------------ */
/* Rod string, tubing and casing                                            */
/* ------------------------------------------------------------------------ */

/* Replaces the rod string of the diagnostic configurations (Pred: of the
 * predictive one) by count tapers, surface first, for a fluid of sgFluid,
 * and marks them for a new run.  NULL or count <= 0 removes the rod string
 * (one warning) and returns 1.  A taper holding NaN or an infinity, or one
 * longer than 0 ft without a diameter above 0, or a non-finite sgFluid, is
 * refused: 0, one log line, the old string kept.  Else 1. */
DALV_EXPORT int32_t SetDiagTapers(dalv_opaque* h, TaperBase_t* tapers, int32_t count,
                                  double sgFluid);
DALV_EXPORT int32_t SetPredTapers(dalv_opaque* h, TaperBase_t* tapers, int32_t count,
                                  double sgFluid);
/* Builds the rod string from the API taper table: apiNumber and
 * plungerDiameter (exact) choose the row, totalLength (ft) is cut into 25 ft
 * multiples by its fractions.  Also sets the configurations' plunger
 * diameter.  apiNumber -1 gives one 1-1/8 in taper over the whole length.
 * 0 (one log line, nothing changed) for a pair not in the table, a length
 * that is not a finite number above 0, a non-finite plunger diameter, or a
 * length too short for the row (a section below 0 ft).  Else 1. */
DALV_EXPORT int32_t SetDiagApiTaperByNumber(dalv_opaque* h, int32_t apiNumber,
                                            double plungerDiameter, double totalLength);
DALV_EXPORT int32_t SetPredApiTaperByNumber(dalv_opaque* h, int32_t apiNumber,
                                            double plungerDiameter, double totalLength);
/* Number of tapers held (also those of length 0 or less); 0 and a warning
 * without a rod string. */
DALV_EXPORT int32_t GetDiagTaperCount(dalv_opaque* h);
DALV_EXPORT int32_t GetPredTaperCount(dalv_opaque* h);
/* Copies the tapers, defaults filled in, into out[0 .. count-1]; the two
 * slope fields of out are left as they are.  Without a rod string: a
 * warning, 1, out untouched.  NULL out with tapers to copy: 0, one line. */
DALV_EXPORT int32_t GetDiagTapers(dalv_opaque* h, TaperBase_t* out);
DALV_EXPORT int32_t GetPredTapers(dalv_opaque* h, TaperBase_t* out);
/* Replaces the tubing, keeping the pump and anchor depths of the tubing it
 * replaces.  NULL or count <= 0 removes the tubing (one warning) and returns
 * 1.  A section holding NaN or an infinity is refused: 0, one line, the old
 * tubing kept.  Else 1. */
DALV_EXPORT int32_t SetDiagTubings(dalv_opaque* h, TubingBase_t* tubings, int32_t count);
DALV_EXPORT int32_t SetPredTubings(dalv_opaque* h, TubingBase_t* tubings, int32_t count);
/* Number of tubing sections; 0 and a warning without any. */
DALV_EXPORT int32_t GetDiagTubingCount(dalv_opaque* h);
DALV_EXPORT int32_t GetPredTubingCount(dalv_opaque* h);
/* Copies the tubing sections into out.  Without sections: a warning, 1, out
 * untouched.  NULL out with sections to copy: 0, one line. */
DALV_EXPORT int32_t GetDiagTubings(dalv_opaque* h, TubingBase_t* out);
DALV_EXPORT int32_t GetPredTubings(dalv_opaque* h, TubingBase_t* out);
/* Replaces the casing list by count records (count <= 0: empty list).  NULL
 * with count > 0, or a record holding NaN or an infinity: 0, one line, the
 * old list kept.  Else 1. */
DALV_EXPORT int32_t SetCasings(dalv_opaque* h, CasingBase_t* casings, int32_t count);
DALV_EXPORT int32_t GetCasingCount(dalv_opaque* h);
/* Copies the casing list into out; 1, also for an empty list.  NULL out with
 * casings to copy: 0, one line. */
DALV_EXPORT int32_t GetCasings(dalv_opaque* h, CasingBase_t* out);
/* A taper record: id (at most 31 bytes kept; NULL gives an empty id) and the
 * seven values; the two slopes are 0, so the rod-string defaults apply. */
DALV_EXPORT TaperBase_t BuildTaperBase_t(const char* id, double L, double D, double W, double T,
                                         double E, double R, double RL);

/* ------------------------------------------------------------------------ */
/* Deviation survey                                                         */
/* ------------------------------------------------------------------------ */

/* One survey point, 64 bytes. */
typedef struct DeviationSurveyPoint_t {
    int32_t index;              /* position in the survey, from 0 */
    int32_t reservedInt;        /* always 0 */
    double md;                  /* measured depth, ft */
    double inclination;         /* degrees */
    double azimuth;             /* degrees */
    double reservedValues[4];   /* always 0 */
} DeviationSurveyPoint_t;

DALV_EXPORT int32_t GetDeviationSurveyCount(dalv_opaque* h);
/* Copies every point into out; 1.  NULL out with points to copy: 0, one line. */
DALV_EXPORT int32_t GetDeviationSurvey(dalv_opaque* h, DeviationSurveyPoint_t* out);
/* Replaces the survey by count points from three parallel arrays; the well
 * depth is kept.  count 0 empties it (the arrays may be NULL).  0 (one log
 * line, survey unchanged) for a count outside 0..20000, a NULL array, or a
 * value that is NaN or infinite.  Else 1. */
DALV_EXPORT int32_t SetDeviationSurvey(dalv_opaque* h, int32_t count, double* md,
                                       double* inclination, double* azimuth);
/* The same from count (md, inclination, azimuth) triples; the well depth
 * becomes the last point's measured depth. */
DALV_EXPORT int32_t SetDeviationSurveyWithMIA(dalv_opaque* h, int32_t count, double* mia);

/* ------------------------------------------------------------------------ */
/* Pumping unit and permissible loads                                       */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Cards, point counts and Fourier terms                                    */
/* ------------------------------------------------------------------------ */

/* A card is one stroke of N points, the first at the bottom of the stroke:
 * positions in inches (positive up), loads in lb.  Each configuration holds
 * the surface card it solves, its pump card, the pump colours (ARGB words),
 * plunger velocities (in/s) and chamber pressures (psi), N of each.  The
 * measured card (MEAS) is the host's; the upscaled card (UPSC) is rebuilt
 * from Fourier series fitted to it; the predictive card (PRED) is simulated.
 *
 * Every getter copies exactly the point count its count getter reports into
 * the host's buffers.  A NULL buffer, or a card whose arrays are missing
 * while its count is positive, gives 0 with one log line and copies
 * nothing.  With a count of 0 a getter copies nothing and returns 1; the
 * three upscaled-card getters (Dyno, Pump, PumpColors) return 0. */

/* Loads a measured surface card of count (1..100000) points taken at spm
 * strokes per minute (a finite number above 0): refits both Fourier series
 * with their term counts, rebuilds the upscaled card, clears the upscaled and
 * predictive cards and marks all three configurations to run again.  The
 * card may hold NaN points: the fit skips them, the measured run refuses
 * them.  0 (one log line, nothing changed) for a bad spm, count or NULL
 * array; 0 with no measured points when memory runs out.  Else 1. */
DALV_EXPORT int32_t LoadDyn(dalv_opaque* h, double* positions, double* loads, int32_t count,
                            double spm);
/* Points of the measured, upscaled and predictive cards. */
DALV_EXPORT int32_t GetMeasuredDynoPointCount(dalv_opaque* h);
DALV_EXPORT int32_t GetUpscaledDynoPointCount(dalv_opaque* h);
DALV_EXPORT int32_t GetPredDynoPointCount(dalv_opaque* h);
/* Points of the upscaled card, 0 (no card) .. 100000; the card is rebuilt
 * from the fit.  0 (one log line, nothing changed) for another count; 0 with
 * no points when memory runs out.  Else 1.  The predictive count's setter is
 * SetPredDynoPointCount, at the end of this file. */
DALV_EXPORT int32_t SetUpscaledDynoPointCount(dalv_opaque* h, int32_t n);
/* Refits the position (load) series on the measured card with n terms
 * (1..100) and rebuilds the upscaled card.  Terms beyond half the measured
 * points are 0.  1 when the fit and the rebuild succeed; 0 for a count
 * outside 1..100 (one log line, nothing changed), without a measured card
 * (the count is kept, the series is 0) or without an upscaled card. */
DALV_EXPORT int32_t SetFourierCoeffCountPos(dalv_opaque* h, int32_t n);
DALV_EXPORT int32_t SetFourierCoeffCountLoad(dalv_opaque* h, int32_t n);
/* Whether the next measured and predictive runs keep the card at every node
 * (any byte but 0 is true).  Returns 1. */
DALV_EXPORT int32_t SetSaveIntermediateCards(dalv_opaque* h, dalv_bool meas, dalv_bool pred);

/* Surface card (positions, loads), pump card, pump colours, plunger
 * velocity and chamber pressure of each configuration. */
DALV_EXPORT int32_t GetMeasuredDyno(dalv_opaque* h, double* positions, double* loads);
DALV_EXPORT int32_t GetMeasuredPump(dalv_opaque* h, double* positions, double* loads);
DALV_EXPORT int32_t GetMeasuredPumpColors(dalv_opaque* h, int32_t* colors);
DALV_EXPORT int32_t GetMeasuredPumpVelocity(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetMeasuredPumpChamberPressure(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetUpscaledDyno(dalv_opaque* h, double* positions, double* loads);
DALV_EXPORT int32_t GetUpscaledPump(dalv_opaque* h, double* positions, double* loads);
DALV_EXPORT int32_t GetUpscaledPumpColors(dalv_opaque* h, int32_t* colors);
DALV_EXPORT int32_t GetUpscaledPumpVelocity(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetUpscaledPumpChamberPressure(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetPredDyno(dalv_opaque* h, double* positions, double* loads);
DALV_EXPORT int32_t GetPredPump(dalv_opaque* h, double* positions, double* loads);
DALV_EXPORT int32_t GetPredPumpColors(dalv_opaque* h, int32_t* colors);
DALV_EXPORT int32_t GetPredPumpVelocity(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetPredPumpChamberPressure(dalv_opaque* h, double* out);

/* Velocity or chamber pressure mapped onto 0..100 for display: 50 for 0,
 * 0 for the most negative value, 100 for the most positive, negatives and
 * positives scaled apart; all 50 when no value is negative or positive.
 * 0 without points (nothing written); else 1. */
DALV_EXPORT int32_t GetMeasuredPumpVelocityNormalized(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetUpscaledPumpVelocityNormalized(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetPredPumpVelocityNormalized(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetMeasuredPumpChamberPressureNormalized(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetUpscaledPumpChamberPressureNormalized(dalv_opaque* h, double* out);
DALV_EXPORT int32_t GetPredPumpChamberPressureNormalized(dalv_opaque* h, double* out);

/* Intermediate cards: the card at every node of the last measured (dynoType
 * 1) or predictive (3) run, when SetSaveIntermediateCards enabled it before
 * that run (the upscaled run, 2, keeps none).  Node 0 is the surface, node M
 * (the configuration's node count) the pump.
 * GetIntermediateCard: the card at one node into point-count positions and
 * loads; 1.  A node outside 0..M, or no cards of the configuration's current
 * node and point counts: both outputs zero-filled, 0, one log line.
 * GetIntermediateTimeSlice: position and load of the M + 1 nodes at one step
 * 0..N-1; 1.  A bad step or no such cards: 0, nothing written, one line.
 * Both: a dynoType outside 1..3 logs "Invalid dyno type" and gives 0. */
DALV_EXPORT int32_t GetIntermediateCard(dalv_opaque* h, int32_t node, int32_t dynoType,
                                        double* positions, double* loads);
DALV_EXPORT int32_t GetIntermediateTimeSlice(dalv_opaque* h, int32_t step, int32_t dynoType,
                                             double* positions, double* loads);

/* ------------------------------------------------------------------------ */
/* Running a design                                                         */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Run results and derived figures                                          */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Rod loading along the string                                             */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Rod-grade catalogue (no design handle)                                   */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Pumping-unit catalogue (no design handle)                                */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Design files, CSV and card text                                          */
/* ------------------------------------------------------------------------ */

/* ------------------------------------------------------------------------ */
/* Cloud link: sign-in, design service, access log                          */
/* ------------------------------------------------------------------------ */

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ------------------------------------------------------------------------ */
/* Exports with C++ linkage                                                  */
/* ------------------------------------------------------------------------ */
/* These keep type-decorated symbols.  A C host finds each with dlsym() under
 * the symbol named in its comment. */
#ifdef __cplusplus
/* Cards, point counts and Fourier terms.
 * Points of the predictive card, 0 (no card) .. 100000; the card is cleared.
 * 0 (one log line, nothing changed) for another count; 0 with no points when
 * memory runs out.  Else 1.  A predictive run sets the count again from its
 * time step.  Symbol: _Z21SetPredDynoPointCountP11dalv_opaquei. */
DALV_EXPORT int32_t SetPredDynoPointCount(dalv_opaque* h, int32_t n);
#endif

#endif /* DALV_H */
