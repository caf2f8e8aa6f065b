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
 *
 * Threads
 *   - Separate designs may be used from separate threads at the same time.
 *     One design is used from one thread at a time: a host that shares a
 *     design between threads makes its calls on it one after another, and
 *     none while RunDesign runs on it.  The functions that take no design
 *     handle (the callback setters, rundalv, the catalogues) may be called
 *     from any thread.
 *   - Every function works on the calling thread and has finished when it
 *     returns, but one: Login with an empty password resumes a saved sign-in
 *     on a background thread of the design's cloud link, which ends after
 *     its refresh, or at the design's next Login or Logout or its deletion.
 *     That thread's log lines and status codes reach the callbacks on that
 *     thread, also while the host is calling the library on another.
 *   - Log and status callbacks run on the thread that logs, while that
 *     channel's lock is held.  A callback may call back into the library;
 *     lines it logs on its own channel go to standard error instead.
 *   - A thread is inside a design while a function on that design runs on
 *     it, callbacks included.  Any function called on a design from the
 *     thread already inside it (from a callback of a call on that design)
 *     is refused: it answers its neutral value (0, an empty text or record)
 *     with one log line and changes nothing; the outer call finishes as it
 *     would have without it, and the handle stays valid.  Other designs may
 *     be called from such a callback.  A design is not deleted while any
 *     thread is inside it, nor from a callback on its own refresh thread
 *     (see DeleteDalvObj).
 *
 * The whole SQLite 3 C API (sqlite3_*) is exported as well; no part of libdalv
 * uses it.
 */
#ifndef DALV_H
#define DALV_H

#include <stddef.h>
#include <stdint.h>

/* The version of the library this header declares, as GetDalvVersion()
 * reports it.  The build takes the project's version from these four lines,
 * and with it the library's file name (libdalv.so.MAJOR.MINOR.PATCH.BUILD),
 * its SONAME (libdalv.so.MAJOR) and the version node of its exported
 * symbols (DALV_MAJOR). */
#define DALV_VERSION_MAJOR 1
#define DALV_VERSION_MINOR 0
#define DALV_VERSION_PATCH 1
#define DALV_VERSION_BUILD 10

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
 * of 0 or less means "not given" and is replaced by the rod-string default
 * (W: the steel rod weight of D).  A taper with L = 0 stays in the list but
 * is not part of the string; a negative L is refused. */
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
  double E; /* modulus of elasticity, psi */
  double R; /* density */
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

/* A new design titled "New Design"; NULL (and one log line) on failure.  It
 * takes the values a design document gives when it names none: 23 position
 * and 50 load terms for the Fourier series of the measured card, and 4000
 * upscaled points (a card of zeros until a measured card is loaded).
 * Nothing in it is due to run. */
DALV_EXPORT dalv_opaque* CreateDalvObj(void);
/* Frees a design; NULL and handles not made by CreateDalvObj are ignored.
 * Refused (one log line, the design stays valid and registered, the host
 * deletes it later) while any thread is inside the design: from a log or
 * status callback of a call on it, or while a call on it runs on another
 * thread; that call then finishes normally.  Refused as well on the
 * design's own refresh thread, that is from a log or status callback the
 * refresh of a resumed sign-in runs: that thread is still inside the
 * design.  The host deletes it later from another thread. */
DALV_EXPORT void DeleteDalvObj(dalv_opaque* h);
/* Logs a summary of the design, one line at a time. */
DALV_EXPORT void PrintDalvObj(dalv_opaque* h);
/* Copies the library's version into out[0..3]: major, minor, patch (the
 * revision) and build, the DALV_VERSION_* numbers it was built with. */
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
 * one.
 * fo is the fluid load the predictive pump model puts on the plunger: 1000 lb
 * on a new design, and never derived from the other values.  For the load of
 * the predictive fluid level, SG, pressures and plunger, set it to
 * CalculateFo() once those are set (the result record's fo reports that
 * figure, not the fo the pump model applied). */
typedef struct WaveParams_t {
  double wellDepth; /* ft */
  double spmDiag;   /* strokes per minute */
  double spmPred;
  double dampingUpDiag;   /* upstroke damping factor */
  double dampingDownDiag; /* downstroke damping factor */
  double dampingUpPred;
  double dampingDownPred;
  double sgFluidDiag; /* fluid specific gravity */
  double sgFluidPred;
  double viscosityDiag; /* fluid viscosity */
  double viscosityPred;
  double plungerDiameterDiag; /* in */
  double plungerLengthDiag;   /* in */
  double plungerFitDiag;      /* diametral clearance, in */
  double plungerDiameterPred;
  double plungerLengthPred;
  double plungerFitPred;
  double tubingPressureDiag; /* psi */
  double casingPressureDiag; /* psi */
  double tubingPressurePred;
  double casingPressurePred;
  double fluidLevelDiag; /* ft below the surface */
  double fluidLevelPred;
  double pumpDepthDiag; /* ft */
  double pumpDepthPred;
  double anchorDepthDiag; /* tubing anchor, ft; -1 without tubing */
  double anchorDepthPred;
  double fo;                           /* fluid load the pump model applies, lbf (see above) */
  double fillage;                      /* pump fillage, kept within 0..1 */
  double compression;                  /* gas-compression exponent of the pump model */
  dalv_bool usePumpingUnitForPosition; /* predictive motion from the pumping unit */
} WaveParams_t;

/* The solver settings, 20 bytes. */
typedef struct WaveSettings_t {
  int32_t predAlgorithmType;       /* 0 standard, 1 older, 2 experimental pump model */
  int32_t predNodesPerSection;     /* nodes per rod section of the predictive run, 1..1000 */
  dalv_bool subtractBuoyancyForce; /* rod loads less the fluid force on the node */
  dalv_bool shiftPositionsToZero;  /* computed positions shifted to a minimum of 0 */
  int32_t extraParams;             /* reserved: logged when not 0, never stored */
  dalv_bool skipMeas;              /* a run leaves the measured-card configuration out */
  dalv_bool skipUpsc;              /* ... the upscaled-card configuration */
  dalv_bool skipPred;              /* ... the predictive configuration */
} WaveSettings_t;

/* What the engine derived for the three configurations, 88 bytes. */
typedef struct WaveParamsReadOnly_t {
  int32_t nodeCountMeas;
  int32_t nodeCountUpsc;
  int32_t nodeCountPred;
  double dtMeas; /* time step, s */
  double dtUpsc;
  double dtPred;
  int32_t pointCountMeas; /* points per stroke */
  int32_t pointCountUpsc;
  int32_t pointCountPred;
  double periodMeas; /* stroke period, s */
  double periodPred;
  double fluidForceMeas; /* fluid force on the bottom node */
  double fluidForcePred;
} WaveParamsReadOnly_t;

/* The parameters in force: Diag values from the measured-card configuration,
 * pump depth from the tubing (else the bottom of the rod string, else 0),
 * anchor depth from the tubing (else -1).  A zero record for a bad handle. */
DALV_EXPORT WaveParams_t GetWaveParams(dalv_opaque* h);
/* Stores every value that differs from the one in force, marks what must run
 * again and recomputes the predictive Fo and pump pressures.  Fillage is
 * clamped to 0..1.  A record holding NaN or an infinity is refused: 0, one
 * log line naming the field, nothing changed.  So is a new spmDiag of 0 or
 * less while the design holds a measured card: a card keeps a speed above
 * 0, which only loading another card changes.  Else 1.
 * Fillage changes the predicted card only together with a compression above
 * 0 in the standard and older algorithms (0 and 1 of WaveSettings_t): with
 * compression 0 the card is the one of fillage 1, bit for bit.  The
 * experimental algorithm (2) also scales the plunger's fluid load by it. */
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
 * (one warning) and returns 1.  A rod string the engine cannot take is
 * refused: 0, one log line naming the taper and why, the old string kept.
 * That is a taper holding NaN or an infinity, one of negative length, or
 * one longer than 0 ft without a diameter above 0 or without a weight (none
 * given, and D no steel rod size: 0.625, 0.75, 0.875, 1, 1.125, 1.25,
 * 1.287, 1.5, 1.75 or 2 in); also a non-finite sgFluid.  Every design-file
 * reader refuses the same rod strings.  Else 1. */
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

/* The survey is stored with the design and carried by design documents and
 * Rodstar and SROD files, but no solver reads it: every run treats the rod
 * string as hanging vertically, whatever the survey's inclinations. */

/* One survey point, 64 bytes. */
typedef struct DeviationSurveyPoint_t {
  int32_t index;            /* position in the survey, from 0 */
  int32_t reservedInt;      /* always 0 */
  double md;                /* measured depth, ft */
  double inclination;       /* degrees */
  double azimuth;           /* degrees */
  double reservedValues[4]; /* always 0 */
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

/* The pumping unit's description as stored; a new design holds a 'C' unit
 * with A 129, P 132, C 111.07205, I 111, K 175.55, R 42 in.  A zero record
 * for a bad handle. */
DALV_EXPORT PuInfo_t GetPuInfo(dalv_opaque* h);
/* Replaces the unit's description by info, clears the belt and hydraulic
 * inputs (those come only from design files), derives the geometry and the
 * stroke anew and marks the predictive run.  Nothing in the record is
 * refused: a type letter the library does not know, or a geometry that
 * cannot close (its stroke is not a number), is stored and described by one
 * log line; a predictive run moved by such a unit fails.  Returns 1. */
DALV_EXPORT int32_t SetPuInfo(dalv_opaque* h, PuInfo_t info);
/* Exactly SetPuInfo, for a unit given by its API geometry. */
DALV_EXPORT int32_t SetPuApi(dalv_opaque* h, PuApi_t info);
/* Not supported: logs the name, changes nothing and returns 0. */
DALV_EXPORT int32_t SetPuByName(dalv_opaque* h, const char* name);
/* The unit's permissible-load curve at the predictive spm: polished-rod
 * positions (in) and the largest loads (lb) the gear reducer and the
 * structure allow, into positions[] and loads[] of n entries.  Belt ('X')
 * and hydraulic ('H') units write n points; beam units write 72 points, one
 * every 5 degrees of crank, and log one line when n is not 72 (entries past
 * the 72nd are left as they are).  Then, when minLoad and maxLoad are both
 * finite, every written load above maxLoad or below minLoad becomes a quiet
 * NaN, a gap in a plot.  n <= 0 writes nothing and returns 1; NULL buffers
 * with n > 0 are refused (0, one line, nothing written).  Else 1. */
DALV_EXPORT int32_t GetPermissibleLoads(dalv_opaque* h, double* positions, double* loads, int32_t n,
                                        double minLoad, double maxLoad);

/* ------------------------------------------------------------------------ */
/* Cards, point counts and Fourier terms                                    */
/* ------------------------------------------------------------------------ */

/* A card is one stroke of N points: positions in inches (positive up), loads
 * in lb.  Each configuration holds the surface card it solves, its pump card,
 * the pump colours (ARGB words), plunger velocities (in/s) and chamber
 * pressures (psi; no solver computes them: 0 at every point), N of each.
 * The measured card (MEAS) is the host's; the upscaled card (UPSC) is rebuilt
 * from Fourier series fitted to it; the predictive card (PRED) is simulated.
 * The measured card starts at the host's first point, the upscaled one at
 * the same point of the stroke.  The predictive card starts where the
 * pumping unit's crank angle 0 puts the polished rod, not in general at the
 * bottom of the stroke (the default unit: 0.05 in above it); with the
 * motion from the fit (usePumpingUnitForPosition false), at the fitted
 * position of the measured card's first point.
 *
 * Every getter copies exactly the point count its count getter reports into
 * the host's buffers.  A NULL buffer, or a card whose arrays are missing
 * while its count is positive, gives 0 with one log line and copies
 * nothing.  With a count of 0 a getter copies nothing and returns 1; the
 * three upscaled-card getters (Dyno, Pump, PumpColors) return 0.
 *
 * "Rebuilds the upscaled card" below means the card is due for a rebuild
 * from the fit: it is built once, when first read (by a RunDesign with the
 * upscaled configuration due, or by one of those three getters), and reads
 * exactly what a rebuild at once would have given.  A host that loads
 * cards and runs with the upscaled configuration skipped pays nothing for
 * it.  The outputs of the upscaled run are cleared at once (below).
 *
 * No output outlives the inputs it was run on.  What puts other inputs in
 * their place clears the outputs of that configuration's last run, all
 * together: LoadDyn and the card texts (all three configurations), every
 * read of a design file or document (all three), SetUpscaledDynoPointCount
 * and every rebuild of the upscaled card (upscaled), SetPredDynoPointCount
 * (predictive).  A cleared configuration reads as one never solved: its
 * pump card, colours, velocities and chamber pressures, and the predictive
 * surface card, hold 0 at its point count (the getters answer as for any
 * card; no pump state's colour is 0); its rod-load table holds the start
 * values; it has no intermediate cards (GetIntermediateCard answers 0); and
 * GetWaveResults reports no pump card on its side (pumpPosMin DBL_MAX,
 * pumpPosMax -DBL_MAX, pumpStroke, production and gallons 0), with the
 * predictive pump events as a new design has them (stored step 0).  The
 * setters of parameters, rods and the unit clear nothing: they mark the
 * configurations to run, and the outputs stay those of the last run. */

/* Loads a measured surface card of count (1..100000) points taken at spm
 * strokes per minute (a finite number above 0): refits both Fourier series
 * with their term counts, rebuilds the upscaled card, clears the outputs of
 * all three configurations' last runs (the upscaled and predictive cards
 * among them) and marks all three to run again.  The card may hold NaN
 * points: the fit skips them, the measured run refuses them.  0 (one log
 * line, nothing changed) for a bad spm, count or NULL array; 0 with no
 * measured points when memory runs out.  Else 1. */
DALV_EXPORT int32_t LoadDyn(dalv_opaque* h, double* positions, double* loads, int32_t count,
                            double spm);
/* Points of the measured, upscaled and predictive cards. */
DALV_EXPORT int32_t GetMeasuredDynoPointCount(dalv_opaque* h);
DALV_EXPORT int32_t GetUpscaledDynoPointCount(dalv_opaque* h);
DALV_EXPORT int32_t GetPredDynoPointCount(dalv_opaque* h);
/* Points of the upscaled card, 0 (no card) .. 100000; the card is rebuilt
 * from the fit and the upscaled run's outputs are cleared.  0 (one log line,
 * nothing changed) for another count; 0 with no points when memory runs
 * out.  Else 1.  A count whose run would pass the bound of node updates at
 * the measured speed (RunDesign) is kept all the same: the run refuses it.
 * The predictive count's setter is SetPredDynoPointCount, at the end of
 * this file. */
DALV_EXPORT int32_t SetUpscaledDynoPointCount(dalv_opaque* h, int32_t n);
/* Refits the position (load) series on the measured card with n terms
 * (1..100) and rebuilds the upscaled card.  Terms beyond half the measured
 * points are 0.  1 when the fit and the rebuild succeed; 0 for a count
 * outside 1..100 (one log line, nothing changed), without a measured card
 * (the count is kept, the series is 0) or without an upscaled card. */
DALV_EXPORT int32_t SetFourierCoeffCountPos(dalv_opaque* h, int32_t n);
DALV_EXPORT int32_t SetFourierCoeffCountLoad(dalv_opaque* h, int32_t n);
/* Whether the next measured and predictive runs keep the card at every node
 * (any byte but 0 is true).  Returns 1.  A run whose cards would take more
 * than 2^24 values (node count + 1 times point count) keeps none and says so
 * in one log line; it runs all the same. */
DALV_EXPORT int32_t SetSaveIntermediateCards(dalv_opaque* h, dalv_bool meas, dalv_bool pred);

/* Surface card (positions, loads), pump card, pump colours, plunger
 * velocity and chamber pressure of each configuration.  The chamber
 * pressures are 0 at every point, also after a run. */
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
 * node and point counts (none once its outputs are cleared: see the cards
 * above): both outputs zero-filled, 0, one log line.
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

/* Brings the three configurations up to date, in the order measured,
 * upscaled, predictive.  Each one that is due gets its time step and nodes
 * rebuilt where needed and is solved (the diagnostic solver, or the
 * predictive one predAlgorithmType selects); then, when it ran, the extremes
 * of its cards are taken again (of the measured cards, of the predictive
 * pump card; the upscaled card keeps none).  A configuration is due when a
 * setter marked it for a new run, the settings do not skip it and it has
 * something to solve: the measured and upscaled ones solve a card, so
 * without measured points, or with 0 upscaled points, they are not due (and
 * stay marked).  The design is locked for the whole call, and GetWaveResults
 * reports its wall time.
 * 1 when every configuration that was due ran, also when none was.  0 when
 * one could not be prepared (no time step, no nodes, a predictive card of
 * more than 100000 points, more than 4,000,000,000 node updates a stroke,
 * no memory for a second set of its outputs to run in) or its solver
 * refused or failed, each described on the log: that configuration keeps
 * the outputs of its last good run (its cards, colours, velocities, chamber
 * pressures, point and node counts, rod loading and intermediate cards, the
 * card extremes and, for the predictive one, the pump events of the
 * results; cleared ones stay cleared) and stays due, so the next call
 * prepares and tries it again; the others run all the same.
 * Node updates a stroke are the configuration's node count times its point
 * count, each node marched over each point.  A configuration past the bound
 * is refused in the preparation, before its nodes are allocated, with one
 * line naming both counts.  The bound is about a second of march on one
 * core, and no real well comes near it: a 20,000 ft string under a card of
 * 100000 points at 20 spm needs 39,300 diagnostic nodes, 3.9 x 10^9
 * updates; the reference well's 7000 ft at 4000 upscaled points 1.1 x 10^6.
 * Diagnostic nodes grow with the card's points and speed (nodes = length x
 * points x spm / (60 x wave speed)), so 100000 upscaled points of a 7000 ft
 * string at 145 spm (99,820 nodes) are refused.
 * A predictive run with nothing to move the polished rod (no measured card
 * and usePumpingUnitForPosition off) is solved and counts as run, and logs
 * one warning that the polished rod did not move. */
DALV_EXPORT int32_t RunDesign(dalv_opaque* h);

/* ------------------------------------------------------------------------ */
/* Run results and derived figures                                          */
/* ------------------------------------------------------------------------ */

/* One side of the run results, 152 bytes: the diagnostic side from the
 * measured-card configuration, the predictive side from the predictive one.
 * D is that side's plunger diameter, N its spm. */
typedef struct WaveResultBlock_t {
  double rodWeightAir;        /* weight of the rod string in air, lb */
  double rodWeightBuoyant;    /* buoyant weight of the rod string, Rwf, lb */
  double roundTripTime;       /* wave round trip 2 x sum(L / c), s */
  double meanWaveVelocity;    /* length-weighted wave velocity, ft/s */
  double kr;                  /* rod-string spring constant, lb/in */
  double kt;                  /* tubing, anchor to pump, lb/in; 0 without tubing */
  double ktPump;              /* tubing, surface to pump, lb/in; 0 without tubing */
  double foMax;               /* Fo with the fluid level at the pump, lb */
  double foOverSkr;           /* diagnostic -1; predictive fo / skr (0 when skr is 0) */
  double nOverNo;             /* N x rod length / 245000 */
  double skr;                 /* surfaceStroke x kr, lb; 0 without a stroke */
  double surfaceStroke;       /* polished-rod stroke, in; -DBL_MAX without a card */
  double productionBblPerDay; /* 0.1166 x D x D x pumpStroke x N */
  double gallonsPerStroke;    /* pi / 4 x D x D x pumpStroke / 231 */
  double pumpStroke;          /* pumpPosMax - pumpPosMin, in; 0 without a pump card */
  double reserved;            /* always 0 */
  double pumpPosMin;          /* in; DBL_MAX without a pump card */
  double pumpPosMax;          /* in; -DBL_MAX without a pump card */
  double slippage;            /* plunger slippage, bbl/day; 0 when not a finite number */
} WaveResultBlock_t;

/* The results of the last run, 352 bytes. */
typedef struct WaveResult_t {
  int32_t runTimeMs; /* wall time of the last RunDesign, whole ms */
  /* 4 bytes of padding */
  WaveResultBlock_t diag;       /* offset 8 */
  WaveResultBlock_t pred;       /* offset 160 */
  int32_t pumpEventStep[4];     /* offset 312: step of pump events 1..4 in the stored stroke */
  double fo;                    /* offset 328: CalculateFo(), lb; not WaveParams_t.fo */
  double pumpIntakePressure;    /* psi */
  double pumpDischargePressure; /* psi */
} WaveResult_t;

/* The record of the last run.  Rod-string figures come from each side's rod
 * string (a warning for a side without one, its figures 0); the measured
 * surface card's extremes are taken again, while the pump cards' extremes
 * and the pump events are those of the last run (no pump card once its
 * outputs are cleared: see the cards); the predictive surface stroke is the
 * pumping unit's when it moves the polished rod, else the measured one; Fo
 * and the pump pressures are computed from the predictive values in force.
 * Runs nothing.  An all-zero record for a bad handle. */
DALV_EXPORT WaveResult_t GetWaveResults(dalv_opaque* h);
/* Fo of the predictive values: (Pt + 0.433 x SG x fluid level - Pc) x pi / 4
 * x D x D, lb.  A figure only: the pump model applies WaveParams_t.fo, which
 * this leaves as it is. */
DALV_EXPORT double CalculateFo(dalv_opaque* h);
/* Spring constant (lb/in) of the measured-card configuration's rods from the
 * surface down to depth (ft); a depth below the string takes it whole.  The
 * value replaces that rod string's kr, which GetWaveResults then reports,
 * until the string or its SG is set again.  0 without a rod string (one
 * warning) or at depth 0; a depth that is NaN or below 0 is refused: 0, one
 * log line, kr unchanged. */
DALV_EXPORT double CalculateKrToDepth(dalv_opaque* h, double depth);

/* ------------------------------------------------------------------------ */
/* Rod loading along the string                                             */
/* ------------------------------------------------------------------------ */

/* The rod-load table of one configuration's last run: row 0 the polished rod
 * at the surface, row i the lower end of node i.  Per row, into five arrays
 * of the count's length: depth (ft), the largest and the smallest rod load of
 * the stroke (lb), and both as a percentage of the rod's allowable stress
 * Sa = T / tensileSlope + stressAllowableSlope x Smin (psi; Smin the smallest
 * load over the rod's area).  Row 0 takes the string's first taper, row i
 * its node's taper.
 * The count is the node count + 1 (101 on a new design).  The getter answers
 * 0 and writes nothing without nodes or load arrays, or for a NULL array
 * (one log line); else 1.  A configuration built but never solved reports
 * the start values (largest -DBL_MAX, smallest DBL_MAX).  Percentages are 0
 * without a rod string (one warning), for a rod without tensile strength
 * (API-table strings) or area, where Sa is not above 0, for a node whose
 * taper is no longer in the string, and on rows that never saw a load.  A
 * table whose outputs were cleared (see the cards) holds the start values. */
DALV_EXPORT int32_t GetMeasuredRodLoadingCount(dalv_opaque* h);
DALV_EXPORT int32_t GetUpscaledRodLoadingCount(dalv_opaque* h);
DALV_EXPORT int32_t GetPredRodLoadingCount(dalv_opaque* h);
DALV_EXPORT int32_t GetMeasuredRodLoading(dalv_opaque* h, double* depth, double* maxLoad,
                                          double* minLoad, double* maxPercent, double* minPercent);
DALV_EXPORT int32_t GetUpscaledRodLoading(dalv_opaque* h, double* depth, double* maxLoad,
                                          double* minLoad, double* maxPercent, double* minPercent);
DALV_EXPORT int32_t GetPredRodLoading(dalv_opaque* h, double* depth, double* maxLoad,
                                      double* minLoad, double* maxPercent, double* minPercent);

/* ------------------------------------------------------------------------ */
/* Rod-grade catalogue (no design handle)                                   */
/* ------------------------------------------------------------------------ */

/* The built-in rod grades: 67 grades at positions 0 ... 66, position 0 the
 * default grade that lookups fall back to.  Grade and size indexes are
 * compared as unsigned numbers, so a negative index is out of range; an
 * out-of-range index or a null output gets the neutral answer given below and
 * one log line.  Diameters are matched by exact equality. */

/* One size of a grade, 24 bytes.  An empty slot is all zero. */
typedef struct RodSize {
  double OD;     /* outside diameter, in */
  double weight; /* weight in air, lb/ft */
  uint64_t flag; /* 1 in the size tables of grades of 28 Mpsi or more; not read */
} RodSize;

/* One grade, 456 bytes. */
typedef struct RodSpec {
  const char* name;            /* at most 31 characters; owned by the library */
  const char* altName;         /* a second name it is found by, or NULL */
  int32_t id;                  /* grade number: -1 on the default grade, else 0 ... 65 */
  double E;                    /* modulus of elasticity, millions of psi */
  double tensile;              /* tensile strength, psi; -1 when the grade has none */
  double R;                    /* weight density, lb/ft3 */
  uint32_t color;              /* display colour 0xRRGGBB */
  double tensileSlope;         /* divisor of the tensile strength in the allowable stress */
  double stressAllowableSlope; /* factor of the minimum stress in the allowable stress */
  RodSize sizes[16];           /* the sizes it comes in, from slot 0 on */
} RodSpec;

/* The grade table itself, 30552 bytes, constant while the library is loaded. */
DALV_EXPORT extern const RodSpec specs[67];

/* 67. */
DALV_EXPORT int32_t RodData_GetSpecCount(void);
/* The grade's name; NULL when index > 66. */
DALV_EXPORT const char* RodData_GetSpecName(int32_t index);
/* The number of filled size slots; 0 when index > 66. */
DALV_EXPORT int32_t RodData_GetSizeCount(int32_t index);
/* OD and weight of size slot sizeIndex (0 ... 15; empty slots answer 0);
 * 0 when index > 66 or sizeIndex > 15. */
DALV_EXPORT double RodData_GetSizeOD(int32_t index, int32_t sizeIndex);
DALV_EXPORT double RodData_GetSizeWeight(int32_t index, int32_t sizeIndex);
/* Fills *out from the grade: name as id, T, E (psi), R, RL 25 ft, the two
 * slopes, and D and W of the size whose OD equals diameter.  Answers 1 when
 * the grade has that size; 0 with D and W 0 (all else written) when not.
 * Refused, with 0 and *out untouched: index > 66, out NULL, diameter NaN. */
DALV_EXPORT int32_t RodData_GetRodByIndex(int32_t index, TaperBase_t* out, double diameter);
/* Field getters; 0 when index > 66 unless given. */
DALV_EXPORT int32_t RodData_GetSpecColor(int32_t index);               /* 0xRRGGBB */
DALV_EXPORT double RodData_GetSpecTensile(int32_t index);              /* psi */
DALV_EXPORT double RodData_GetSpecE(int32_t index);                    /* Mpsi */
DALV_EXPORT double RodData_GetSpecR(int32_t index);                    /* lb/ft3 */
DALV_EXPORT double RodData_GetSpecTensileSlope(int32_t index);         /* 2.8 when out of range */
DALV_EXPORT double RodData_GetSpecStressAllowableSlope(int32_t index); /* 0.375 when out of range */

/* ------------------------------------------------------------------------ */
/* Pumping-unit catalogue (no design handle)                                */
/* ------------------------------------------------------------------------ */

/* The built-in catalogue of 3278 pumping units from 64 manufacturers.  Units
 * are fetched by table position (0 ... 3277); each manufacturer's list holds
 * the positions of its units in ascending order.  Texts are copied into a
 * 256-byte buffer of the calling thread and stay valid until that thread asks
 * for the next catalogue text.  An out-of-range index or a null pointer gets
 * the neutral answer (NULL record, empty text, 0) and one log line. */

/* One unit, 124 bytes, 4-byte alignment.  Stroke and R entries past
 * CrankHoles are kept as the catalogue has them and carry no meaning. */
typedef struct PumpingUnitRecord {
  uint16_t id;                /* catalogue number: the position, plus 1 from position 3176 on */
  uint16_t UnitIDIdx;         /* unit-identifier text, 0 ... 3272 */
  uint8_t ManufIDIdx;         /* manufacturer, 0 ... 63 */
  uint16_t APIDesignationIdx; /* API designation text, 0 ... 784 */
  uint16_t UnitNameIdx;       /* unit-name text, 0 ... 2273 */
  uint16_t OtherInfoIdx;      /* other-information text, 0 ... 137 */
  uint8_t CrankHoles;         /* 1 ... 5 */
  float Stroke[5];            /* stroke per crank hole, hole 1 (longest) first, in */
  float R[5];                 /* crank radius per crank hole, in */
  float A, C, I, K, P;        /* beam geometry, in */
  float M, S, V0;             /* air-cylinder factor, pressure and volume */
  float DrumDiamRatio, SprocketRadius, SprocketDistance; /* belt units */
  float Unbalance;                                       /* structural unbalance, lb */
  float Tau;                                             /* crank phase angle, degrees */
  float StructRating;                                    /* structure rating, hundreds of lb */
  float GearboxRating; /* gear reducer rating, thousands of in-lb */
  float MaxStroke;     /* longest stroke, in */
  float ArtInertia;    /* articulating inertia */
} PumpingUnitRecord;

/* 3278 and 64. */
DALV_EXPORT int32_t PumpingUnit_GetCount(void);
DALV_EXPORT int32_t PumpingUnit_GetManufacturerCount(void);
/* The unit at a table position; NULL when position > 3277. */
DALV_EXPORT const PumpingUnitRecord* PumpingUnit_GetByID(uint16_t position);
/* Catalogue texts by index; "" (never NULL) when the index is beyond its
 * table (63, 3272, 784, 2273 and 137 are the last indexes). */
DALV_EXPORT const char* PumpingUnit_GetManufacturer(uint8_t index);
DALV_EXPORT const char* PumpingUnit_GetUnitID(uint16_t index);
DALV_EXPORT const char* PumpingUnit_GetAPIDesignation(uint16_t index);
DALV_EXPORT const char* PumpingUnit_GetUnitName(uint16_t index);
DALV_EXPORT const char* PumpingUnit_GetOtherInfo(uint16_t index);
/* Copies the first min(count, max) positions of the manufacturer's list to
 * dst (room for max entries) and answers how many.  0 and nothing written
 * when the manufacturer > 63, max is 0 or dst is NULL. */
DALV_EXPORT int32_t PumpingUnit_GetUnitsForManufacturer(uint8_t manufacturer, uint16_t* dst,
                                                        uint16_t max);
/* Record fields; 0 for a NULL record. */
DALV_EXPORT uint16_t PumpingUnit_GetUnitIDIdx(const PumpingUnitRecord* unit);
DALV_EXPORT uint16_t PumpingUnit_GetAPIDesignationIdx(const PumpingUnitRecord* unit);
DALV_EXPORT uint16_t PumpingUnit_GetUnitNameIdx(const PumpingUnitRecord* unit);
DALV_EXPORT uint16_t PumpingUnit_GetOtherInfoIdx(const PumpingUnitRecord* unit);
DALV_EXPORT uint8_t PumpingUnit_GetManufIDIdx(const PumpingUnitRecord* unit);
DALV_EXPORT uint8_t PumpingUnit_GetCrankHoles(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetA(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetC(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetI(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetK(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetP(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetM(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetS(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetV0(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetDrumDiamRatio(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetSprocketRadius(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetSprocketDistance(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetUnbalance(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetTau(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetStructRating(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetGearboxRating(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetMaxStroke(const PumpingUnitRecord* unit);
DALV_EXPORT float PumpingUnit_GetArtInertia(const PumpingUnitRecord* unit);
/* Stroke and crank radius of crank hole 1 ... 5 (a hole past CrankHoles
 * answers the stored entry); 0 for a NULL record or another hole. */
DALV_EXPORT float PumpingUnit_GetStroke(const PumpingUnitRecord* unit, int32_t hole);
DALV_EXPORT float PumpingUnit_GetR(const PumpingUnitRecord* unit, int32_t hole);

/* ------------------------------------------------------------------------ */
/* Design files, CSV and card text                                          */
/* ------------------------------------------------------------------------ */

/* Design files are typed by the extension of the path's final component,
 * compared as a prefix in any case: .rsdx and .rsvx Rodstar, .inp6 and .inp6e
 * SROD, .qrd QRod, .dalv the design document, .csv the card export.  Only
 * regular files of at most 64 MiB are read, and texts of at most 64 MiB.  A
 * design document in a file or a text nests arrays and objects at most 64
 * levels deep and holds at most 400,000 JSON values (each value counts, containers
 * included): over twice the largest design a read takes in (20000 survey
 * points, a card of 30000 pairs, 100 tapers and 100 tubing sections a side,
 * 100 casings, some 175,000 values), and more than the document of any
 * design the library holds.  A text past either bound is refused where the
 * parser meets the first value beyond it, before that is built, so a read
 * never builds more than tens of megabytes whatever its text.
 * Readers never write into the text they are given.  Writers build the whole
 * file in memory and write it through a temporary file in the target's
 * folder that replaces the target only when complete, flushed to disk
 * before the replace and its folder after it; a failed write leaves an
 * existing file as it was (a folder whose flush fails after the replace
 * answers 0 with the new file in place).  A write does what an open of the
 * path for writing would let the caller do: an existing file the caller may
 * not write is refused; a rewritten file keeps its whole mode, owner, group,
 * other names and extended attributes: one that a replacement would not
 * keep so (more than one name, another owner or group than the caller's,
 * a set-id bit, an access list) is written in place instead, its room
 * reserved first, and the system clears a set-id bit as it would for any
 * write; such a write that fails part way may leave the file cut short.  A
 * new file gets 0666 less the umask; a symbolic link is followed, so the
 * file it names is written (created, for a dangling link) and the link
 * stays.  Numbers are written and read with a '.' decimal point whatever
 * the locale.  Every function answers 0 and logs one line for a null
 * handle, path or text, or an empty path or one over PATH_MAX bytes. */

/* What the three outside formats carry.  Their writers take every value from
 * the predictive side, besides the design's texts and survey.  Their readers
 * set speed, damping and rod string on the predictive side and the fluid,
 * pump and pressure values and the tubing on both sides.  A Rodstar or SROD
 * read sets every value its format has, an element the file lacks as 0 or
 * empty (a rod string only from 1 to 99 tapers); a QRod read sets the keys
 * the file holds.  What a format does not have stays as it was, except where
 * a cell says otherwise.
 *
 *                       Rodstar              SROD                  QRod
 *   title               yes                  yes                   yes
 *   comment             yes                  yes                   no
 *   speed               yes                  yes                   yes
 *   damping             one value for up     up and down           one value for up
 *                       and down                                   and down
 *   fluid level         yes                  as pump depth less    a read sets it to
 *                                            true fluid depth      the pump depth
 *   fluid SG            yes                  no: a read keeps the  yes
 *                                            design's
 *   viscosity           no                   no                    yes
 *   plunger diameter    yes                  yes                   yes
 *   plunger length, fit no: a read sets 0    yes                   yes
 *   pressures           yes                  yes                   yes
 *   pump depth          yes                  written; a read takes yes, into tubing
 *                                            only the fluid level  the design has
 *   anchor depth        yes                  read, not written     yes, as above
 *   survey              yes                  yes                   no
 *   rod string          yes; grades found    yes; grades read by   no
 *                       by name              number, written as -1
 *   tubing              one section, sized   one section from its  no
 *                       by its OD and ID     OD; read, not written
 *   pumping unit        no                   no                    no
 *   diagnostic side     no                   no                    no
 *   (its speed, damping and rod string, and the measured card)
 *
 * The design document (.dalv) carries the whole design except the solver
 * settings, the two slope fields of each taper and the predictive card's
 * point count.  The CSV export (.csv, written only) holds the measured and
 * predicted surface cards and the predicted chamber pressure, a row per
 * point; under their header words, the "Measured Pump" and "Predicted Pump"
 * columns hold the two surface cards' loads and "Predicted Surface" the
 * predicted positions.  No pump card is exported. */

/* Reads the design file at path, all or nothing: the file is read into a
 * copy of the design, which the design takes over only when the whole file
 * was read, so a read that fails at any step leaves every value of the
 * design as it was (and a read never overlaps a run: it holds the design's
 * lock).  1 when read.  0 (one log line) for a file that cannot be read, an
 * empty file, a type that cannot be read (.csv and unknown extensions), or
 * a text its reader refuses: a Rodstar or SROD text that is not well-formed
 * XML or lacks its <r:input> or <Case> element, a rod string the engine
 * cannot take (one that SetDiagTapers refuses; the line names the taper),
 * or a design document that fails as below.  A QRod text always reads: keys
 * it does not know are skipped, and a value that is not a number leaves its
 * target as it was.  A read marks the whole design for a new run and clears
 * the outputs of every configuration's last run (see the cards).  A Rodstar
 * or SROD read replaces the deviation survey by the file's: when it has
 * points, the well depth becomes the last one's measured depth; without any
 * (or with more than 20000), the survey is emptied and the well depth kept.
 *
 * A design document fails (0, one line) when it does not parse or nests
 * deeper than 64 levels, or when: "lib" is not an array of four 32-bit
 * integers; "diag" or "pred" is present and not an object; "sg_fluid" of
 * either is absent or not a number; "comment" is present and not a string;
 * "spm" of "diag" is absent or not a number while "diag" has no "dyn" array
 * or one with points; an entry of "mia", "dyn", "taper", "tubing" or
 * "casing" is not of its shape (a survey point of three numbers, a card
 * point of two, a section entry an object with numbers for its numeric
 * members, a taper with a string "id"); a "taper" section is a rod string
 * the engine cannot take; or "dyn" has points but "spm" of "diag" is not
 * above 0, or the card cannot be stored.  null where a number belongs keeps
 * the value in force (a list entry reads 0), one warning for all of them.
 * A section of more than 100 entries, a "dyn" of more than 30000 points and
 * a "mia" of more than 20000 are skipped with one line, the values kept.
 * Every other key is read only when of its kind; present and of another
 * kind (or out of range), it is skipped with one warning naming it and what
 * stands instead, the value in force unless a default is named here.  At
 * the root: "designid", "designtitle" and "wellname" (strings; the title
 * from "wellname" when "designtitle" is none), "well_depth", "mia" and
 * "casing" (arrays), each casing's "type" and "grade" (strings, else empty).
 * In "diag" and "pred": "spm" (where not required above), "fluid_level",
 * "visc_fluid", "pressure_tubing", "pressure_casing", "pump_depth" and
 * "anchor_depth" (else 0), "damp_up" and "damp_dn" (else 0.2), and "pump"
 * (an object) with its numbers "dia", "len", "fit".  In "diag": "dyn" (an
 * array; else the card stays).  In "pred": "fo", "fillage", "compression",
 * "usePumpingUnitForPosition" (a boolean), "upsc_count" and "upsc"
 * (integers 0..100000; "upsc" stands for a "upsc_count" that is none, else
 * 4000), "fourier" (an object) with "p" and "l" (integers; else 23 and 50),
 * and "pu" (an object) with "unitId" and "inputMode" (strings),
 * "crankHoleIndex" (an integer) and "api" (an object) with "Rotate" (an
 * integer), "Type" (a string), "isDoubleReducer" (a boolean) and numbers.
 * The depths go into the tubing each side has after the read; a side left
 * without tubing logs a line for each depth other than the ones it reports
 * (the bottom of its rod string, and -1).  While the design holds a measured
 * card, a "diag" "spm" of 0 or less in a document that brings no card (no
 * "dyn" with points) is skipped with a warning: a card keeps a speed above
 * 0.  A document the library wrote reads back without a warning, into a
 * design that writes the same document again, but for "platform" and
 * "version" (the reading host's) and plunger diameters and fits, which a
 * read brings to 4 and 3 decimals. */
DALV_EXPORT int32_t ParseDesignFile(dalv_opaque* h, const char* path);
/* The same for a NUL-terminated text in memory of type 'Q' (QRod), 'R'
 * (Rodstar), 'S' (SROD) or 'Z' (design document); another type gives 0. */
DALV_EXPORT int32_t ParseDesignFileContents(dalv_opaque* h, const char* text, char type);
/* Writes the design to path by its type: Rodstar, SROD and QRod files from
 * the built-in template, the design document, or the measured and predicted
 * cards as CSV.  1 when the whole file is written; 0 (one log line, the
 * target untouched but as the note above on writes in place says) for a
 * type that cannot be written, a template without the element that holds
 * the design, or any failure to write.  CSV without any card point: 0,
 * nothing written.  Values that are not finite numbers (a measured card
 * may hold NaN points) are written as 0.000000, in the design document as
 * the number 0.0, each with a warning; the values of one CSV column, or of
 * one document member (such as the measured card), share one warning that
 * counts them. */
DALV_EXPORT int32_t WriteDesignFile(dalv_opaque* h, const char* path);
/* The same for Rodstar, SROD and QRod from the template file at
 * templatePath, whose type must be path's: everything of the template that
 * the design does not fill is carried through.  path may name the template
 * itself.  0 (one log line) for types that differ or are not one of the
 * three, or a template that cannot be read or parsed. */
DALV_EXPORT int32_t WriteDesignFileWithTemplate(dalv_opaque* h, const char* path,
                                                const char* templatePath);

/* Loads a measured card from a card text: a first line with the point count
 * (1 .. 19999), then one "position,load" line per point (in, lb; blank lines
 * skipped; a field that is missing or holds no number reads 0, with one
 * warning for all of them), then lines of which the second after the points
 * holds the pumping speed (strokes/min) and the tenth the design title
 * (quotes and surrounding blanks removed).  The text is read whole before
 * anything is loaded: the card replaces the measured one, both Fourier
 * series are refitted, the upscaled card rebuilt and every run output
 * cleared as by LoadDyn, under the design's lock; the speed, when the text
 * has a speed line, becomes the speed of the measured and upscaled
 * configurations.  All or nothing like ParseDesignFile: 0 (one log line,
 * nothing changed) for a null or empty text, a count outside 1 .. 19999, a
 * speed line that is not a number above 0, no speed line while the design's
 * diagnostic speed is not above 0 (a card keeps a speed above 0), or a card
 * whose memory cannot be had. */
DALV_EXPORT int32_t LoadDynFromFileContents(dalv_opaque* h, const char* text);
/* The same for the card text file at path. */
DALV_EXPORT int32_t LoadDynFromFile(dalv_opaque* h, const char* path);

/* The built-in templates of WriteDesignFile: constant NUL-terminated texts
 * of a complete QRod, SROD and Rodstar design file.  A host may point them
 * at other texts; a NULL one makes WriteDesignFile of that type answer 0. */
DALV_EXPORT extern const char* DesignFileTemplateQrod;
DALV_EXPORT extern const char* DesignFileTemplateSrod;
DALV_EXPORT extern const char* DesignFileTemplateRodstar;

/* ------------------------------------------------------------------------ */
/* Cloud link: sign-in, design service, access log                          */
/* ------------------------------------------------------------------------ */

/* One stored design as listed by the design service, 252 bytes, fields back
 * to back.  Each text is NUL-terminated and cut to fit (at a UTF-8 character
 * boundary); a text the service did not send stays empty. */
typedef struct DesignInfo_t {
  char designId[36];      /* the service's identifier, at most 35 bytes */
  char updatedAt[24];     /* time of the last change, as the service writes it */
  char designTitle[64];   /* title, at most 63 bytes */
  char shortcomment[128]; /* short comment, at most 127 bytes */
} DesignInfo_t;

/* Build-time settings of the cloud link, set before any design exists and
 * never changed.  AWS_USERNAME, AWS_PASSWORD and AWS_REFRESH_TOKEN are the
 * names of InitiateAuth's parameters, not a user's secrets. */
DALV_EXPORT extern const char* AWS_CLIENT_ID; /* user-pool app client */
DALV_EXPORT extern const char* AWS_USERNAME;
DALV_EXPORT extern const char* AWS_PASSWORD;
DALV_EXPORT extern const char* AWS_REFRESH_TOKEN;
DALV_EXPORT extern const char* AWS_ACCOUNT_ID;
DALV_EXPORT extern const char* AWS_IDENTITY_POOL_REGION_ID; /* identity pool */
DALV_EXPORT extern const char* AWS_USER_POOL_REGION_ID;
DALV_EXPORT extern const char* AWS_LOGIN_USER_POOL_URL; /* user pool's provider name */

/* Signs in.  With a password (at most 256 bytes; user at most 128 bytes):
 * status 51, then 53 "Login Success" and 1; or 0 after 50 and 54 "Login
 * Failed" (refused), 50 and 55 (user pool unreachable), 54 "Login Refresh
 * Failed Credentials" (no identity-pool credentials), or no status (other
 * failures).  With an empty password: resumes the saved sign-in in
 * ~/.dalv/auth.json, returning 1 after status 12 while a background thread
 * refreshes it (61, then 63 on success; 65 and 12 before each retry after a
 * network failure; 10 and a sign-out when refused), or 0 without any status
 * when there is no valid saved sign-in.  Any earlier sign-in of the design
 * is dropped first.  NULL or over-long texts: 0, one log line. */
DALV_EXPORT int32_t Login(dalv_opaque* h, const char* user, const char* password);
/* Signs out: ends the refresh thread, deletes the saved sign-in, forgets the
 * tokens and credentials, sends status 50.  Always 0. */
DALV_EXPORT int32_t Logout(dalv_opaque* h);
/* With refresh non-zero, lists the user's stored designs (logging "Fetch
 * Designs Failed" on failure).  Returns the count of the last listing: -1
 * before any, 0 after a listing that failed once sent. */
DALV_EXPORT int32_t FetchDesigns(dalv_opaque* h, dalv_bool refresh);
/* Copies the last listing into out, which has room for FetchDesigns(h, 0)
 * records; 0 (nothing copied) when out is NULL or the list is empty. */
DALV_EXPORT int32_t GetDesigns(dalv_opaque* h, DesignInfo_t* out);
/* Deletes a stored design; 1 when the service did.  An empty id, one over 511
 * bytes, "." or "..", or one with a control byte is refused unsent. */
DALV_EXPORT int32_t DeleteDesign(dalv_opaque* h, const char* id);
/* Stores the design's document in the design service: with overwrite
 * non-zero and a design identifier set (not empty), replaces that stored
 * design (PUT), else stores a new one (POST), also for an overwriting save
 * of a design never stored.  1 when the service accepted it. */
DALV_EXPORT int32_t SaveCurrentDesign(dalv_opaque* h, dalv_bool overwrite);
/* Fetches the stored design `id` and reads it into this design, all or
 * nothing like ParseDesignFile: on success the identifier becomes id with
 * the values.  0 when nothing was fetched ("GetDesign failed. id:... was
 * empty"; also a reply nested deeper than 64 levels, the bound of every
 * JSON text the library reads, or holding more than 1,000,000 values, the
 * bound of every reply), or when the document fails to read: the design
 * keeps its identifier and every value, so an overwriting SaveCurrentDesign
 * still stores them over the design they came from.  An id refused by
 * DeleteDesign is refused here too. */
DALV_EXPORT int32_t GetDesign(dalv_opaque* h, const char* id);
/* Writes one access-log item with the sign-in's identity-pool credentials;
 * logs "RunTest() failed because this->creds was not set" when signed out. */
DALV_EXPORT void Test(dalv_opaque* h);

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
 * Points of the predictive card, 0 (no card) .. 100000; the card and every
 * other output of the predictive run are cleared (see the cards).
 * 0 (one log line, nothing changed) for another count; 0 with no points when
 * memory runs out.  Else 1.  A predictive run sets the count again from its
 * time step, within the same bounds (RunDesign).
 * Symbol: _Z21SetPredDynoPointCountP11dalv_opaquei. */
DALV_EXPORT int32_t SetPredDynoPointCount(dalv_opaque* h, int32_t n);

/* The DynamoDB conversions take nlohmann::json values; they are declared when
 * its headers are available. */
#if __has_include(<nlohmann/json_fwd.hpp>)
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

/* A DynamoDB attribute value.  A host builds items and reads results through
 * <dalv/AttributeValue.h>, installed beside this header (C++ only; it needs
 * the nlohmann-json headers), whose out-of-line members (MakeS, MakeN,
 * MakeBool, MakeL, MakeM, SetS, SetN, SetBool, AddLItem, AddMEntry, ToJson)
 * libdalv.so exports; the rest of the class is inline. */
class AttributeValue;

/* Cloud link: conversion between JSON values and DynamoDB items.  "map" is an
 * existing map attribute that receives one entry named key; the single-value
 * setters add it only when obj[key] has their type and answer 1, else 0.
 * Numbers are written as decimal text: floats "%f" (SetMapOnAttr "%.15e"),
 * integers in full. */
DALV_EXPORT int SetFloatOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
DALV_EXPORT int SetIntOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
DALV_EXPORT int SetBoolOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
DALV_EXPORT int SetStringOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
/* One entry per member of value: numbers N, booleans BOOL, texts S, anything
 * else S "ERROR" (logged).  1, or 0 for a null or non-map attribute. */
DALV_EXPORT int SetMapOnAttr(std::shared_ptr<AttributeValue> attr, nlohmann::json value);
/* obj[key] as an L of numbers and maps; other elements are logged and left out. */
DALV_EXPORT int SetListOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
/* obj[key] as an M, its members converted as by SetMapOnAttr. */
DALV_EXPORT int SetMapOnMapAttr(const std::string& key, AttributeValue* map, nlohmann::json obj);
/* A map item as JSON: numbers with "." as single-precision floats, others as
 * 64-bit integers; null (logged) when item is not a map. */
DALV_EXPORT nlohmann::json BuildJsonDesignFromDynamoDb(const AttributeValue& item);
/* A design document as one map item ("well_depth", "lib", "version",
 * "platform", "comment", "casing", "diag", "pred"). */
DALV_EXPORT std::shared_ptr<AttributeValue> BuildDynamoDbDesignFromJson(nlohmann::json document);
#endif
#endif

#endif /* DALV_H */
