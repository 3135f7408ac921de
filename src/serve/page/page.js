// The designer's page: the form's values go to /api/design as a batch line's object as the user
// types, and the answer is drawn. Every text from the server or the user is set as text, never as
// markup. Numbers are formatted without the browser's locale.
"use strict";

const fields = ["design", "frequency", "output", "supply", "tolerance", "capacitorTolerance"];
const svgNs = "http://www.w3.org/2000/svg";
let asked = 0;  // the number of the latest request: an older answer is dropped
let timer = null;

const $ = (id) => document.getElementById(id);

// The batch line's members the form holds: the empty optional ones left out.
function members() {
  const line = {};
  for (const name of fields) {
    const value = $(name).value.trim();
    if (value !== "" || ["design", "frequency", "output", "supply"].includes(name)) line[name] = value;
  }
  return line;
}

// The query of the page's URL and of the downloads: the batch line's members, the part, spread.
function queryOf(line) {
  const query = new URLSearchParams(line);
  if ($("part").value) query.set("part", $("part").value);
  return query;
}

function apiQuery() {
  const query = new URLSearchParams({spread: "1"});
  if ($("part").value) query.set("part", $("part").value);
  return query;
}

function svg(parent, tag, attributes, text) {
  const element = document.createElementNS(svgNs, tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  if (text !== undefined) element.textContent = text;
  parent.appendChild(element);
  return element;
}

function clear(element) {
  while (element.firstChild) element.removeChild(element.firstChild);
}

// A number with `digits` significant digits and the SI prefix that suits it: 1.39 k.
function engineering(value, digits = 3) {
  const prefixes = [[1e9, "G"], [1e6, "M"], [1e3, "k"], [1, ""], [1e-3, "m"], [1e-6, "u"],
                    [1e-9, "n"], [1e-12, "p"]];
  const size = Math.abs(value);
  for (const [scale, prefix] of prefixes) {
    if (size >= scale * 0.9995) return Number((value / scale).toPrecision(digits)).toString() + " " + prefix;
  }
  return Number(value.toPrecision(digits)).toString() + " ";
}

function showRefusals(refused, message) {
  for (const name of fields.concat(["part"])) {
    const shown = name === refused;
    $(name + "-refusal").textContent = shown ? message : "";
    $(name).setAttribute("aria-invalid", shown ? "true" : "false");
  }
}

// The value of a panel line for `name` ("R1       4.7 KΩ" gives "4.7 KΩ").
function panelValue(design, name) {
  for (const line of design.panel) {
    if (line.startsWith(name + " ")) return line.slice(name.length).trim();
  }
  return "";
}

// The circuit in `s` with the values of `parts` (R1, R2, R3, C1 and IC1's name as texts): with
// parts.R1b, R1 is R1a with D1 and R1b comes back with D2 (diodes named parts.diode); with
// parts.R3a, R3 is R3b and R3a goes to V+, and pin 4 to 0 V.
function drawCircuit(s, parts) {
  clear(s);
  const wire = (points) => svg(s, "polyline", {class: "wire", points: points});
  const label = (x, y, text, cls = "") => svg(s, "text", {x: x, y: y, class: cls}, text);
  const resistor = (x, y, width, height) => svg(s, "rect", {class: "part", x, y, width, height});
  const diode = (x, y, towardsRight) => {
    const tip = towardsRight ? x + 12 : x;
    svg(s, "polygon", {class: "part", points: towardsRight
      ? `${x},${y - 7} ${x},${y + 7} ${tip},${y}` : `${x + 12},${y - 7} ${x + 12},${y + 7} ${tip},${y}`});
    wire(`${tip},${y - 7} ${tip},${y + 7}`);
  };
  const ground = (x, y) => {
    wire(`${x - 12},${y} ${x + 12},${y}`);
    wire(`${x - 7},${y + 5} ${x + 7},${y + 5}`);
    wire(`${x - 2},${y + 10} ${x + 2},${y + 10}`);
  };
  const single = parts.R3a !== undefined;
  // IC1: pin 2 the inverting input, 3 the non-inverting one, 6 the output, 7 V+, 4 V-.
  svg(s, "polygon", {class: "part", points: "220,90 220,210 320,150"});
  label(226, 125, "\u2212");
  label(226, 185, "+");
  label(240, 155, "IC1");
  label(232, 232, parts.IC1, "value");
  wire("200,120 220,120"); label(206, 114, "2", "pin");
  wire("200,180 220,180"); label(206, 174, "3", "pin");
  wire("320,150 440,150"); label(326, 144, "6", "pin");
  wire("270,120 270,78"); label(274, 104, "7", "pin"); label(258, 72, "V+");
  wire("270,180 270,214"); label(274, 200, "4", "pin");
  label(276, 214, single ? "0 V" : "V\u2212");
  // R1 (or R1a and D1, R1b and D2) from the output back to the inverting input, C1 from there
  // to ground.
  wire("440,150 440,40 140,40 140,120 200,120");
  resistor(260, 32, 60, 16);
  if (parts.R1b === undefined) {
    label(262, 24, "R1 " + parts.R1, "value");
  } else {
    label(262, 24, "R1a " + parts.R1, "value");
    diode(190, 40, false); label(184, 24, "D1", "value");
    wire("440,70 140,70");
    resistor(340, 62, 60, 16); label(342, 92, "R1b " + parts.R1b, "value");
    diode(190, 70, true); label(184, 92, "D2 " + parts.diode, "value");
  }
  wire("140,120 140,196");
  wire("122,196 158,196"); wire("122,204 158,204");
  wire("140,204 140,260"); ground(140, 260);
  label(20, 204, "C1 " + parts.C1, "value");
  // R2 from the output to the non-inverting input, R3 (or R3b) from there to ground, and R3a
  // from there to V+.
  wire("400,150 400,170"); resistor(392, 170, 16, 44);
  label(414, 196, "R2 " + parts.R2, "value");
  wire("400,214 400,240 180,240 180,180 200,180");
  wire("400,240 400,250"); resistor(392, 250, 16, 36);
  label(414, 272, (single ? "R3b " : "R3 ") + parts.R3, "value");
  wire("400,286 400,296"); ground(400, 296);
  if (single) {
    wire("330,240 330,250"); resistor(322, 250, 16, 36);
    label(250, 272, "R3a " + parts.R3a, "value");
    wire("330,286 330,300"); label(320, 314, "V+");
  }
  label(446, 146, "out");
}

function drawSchematic(design) {
  drawCircuit($("schematic"), {R1: panelValue(design, "R1"), R2: panelValue(design, "R2"),
                               R3: panelValue(design, "R3"), C1: panelValue(design, "C1"),
                               IC1: design.amplifierPart});
}

// The best candidate's circuit, as solve built it.
function drawSolvedSchematic(request, best) {
  const ohms = (value) => engineering(value) + "\u03a9";
  const parts = {R1: ohms(best.r1Ohms), R2: ohms(best.r2Ohms), R3: ohms(best.r3Ohms),
                 C1: engineering(best.capacitorFarads) + "F", IC1: request.amplifierPart};
  if (best.r1LowOhms !== undefined) {
    parts.R1b = ohms(best.r1LowOhms);
    parts.diode = request.diode;
  }
  if (best.r3HighOhms !== undefined) parts.R3a = ohms(best.r3HighOhms);
  drawCircuit($("solved-schematic"), parts);
}

// The model's waveform over three periods from the start of a high half, its period the
// design's frequency as built: C1 charges toward the output between the thresholds.
function modelWaveform(circuit) {
  const beta = circuit.beta, vsat = circuit.saturationVolts, period = 1 / circuit.frequencyHz;
  const tau = period / (2 * Math.log((1 + beta) / (1 - beta)));
  const seconds = [], outputVolts = [], capacitorVolts = [];
  for (let half = 0; half < 6; ++half) {
    const sign = half % 2 === 0 ? 1 : -1;
    for (let i = 0; i <= 60; ++i) {
      const t = (i / 60) * period / 2;
      seconds.push(half * period / 2 + t);
      outputVolts.push(sign * vsat);
      capacitorVolts.push(sign * (vsat - (vsat + beta * vsat) * Math.exp(-t / tau)));
    }
  }
  return {seconds, outputVolts, capacitorVolts};
}

function drawTrace(s, wave, values, top, height, low, high, cls) {
  const end = wave.seconds[wave.seconds.length - 1] || 1;
  const x = (t) => 50 + (t / end) * 530;
  const y = (v) => top + height - ((v - low) / (high - low)) * height;
  const points = wave.seconds.map((t, i) => `${x(t).toFixed(1)},${y(values[i]).toFixed(1)}`);
  svg(s, "polyline", {class: cls, points: points.join(" ")});
  return y;
}

function drawAxis(s, top, height, low, high, name) {
  svg(s, "line", {class: "axis", x1: 50, y1: top, x2: 50, y2: top + height});
  svg(s, "line", {class: "axis", x1: 50, y1: top + height, x2: 580, y2: top + height});
  svg(s, "text", {x: 2, y: top + 10}, engineering(high) + "V");
  svg(s, "text", {x: 2, y: top + height}, engineering(low) + "V");
  svg(s, "text", {x: 60, y: top + 12}, name);
}

function drawWaveform(circuit, wave) {
  const s = $("waveform");
  clear(s);
  const vsat = Math.max(...wave.outputVolts.map(Math.abs), 1e-9);
  drawAxis(s, 10, 110, -vsat * 1.1, vsat * 1.1, "v(out)");
  drawTrace(s, wave, wave.outputVolts, 10, 110, -vsat * 1.1, vsat * 1.1, "out");
  // v(C1) on its own axis, a little beyond its thresholds, so that its ramp shows.
  const threshold = circuit.beta * circuit.saturationVolts;
  const range = Math.max(threshold, ...wave.capacitorVolts.map(Math.abs)) * 1.2;
  drawAxis(s, 150, 120, -range, range, "v(C1) and the thresholds");
  const y = drawTrace(s, wave, wave.capacitorVolts, 150, 120, -range, range, "cap");
  for (const level of [threshold, -threshold]) {
    svg(s, "line", {class: "threshold", x1: 50, y1: y(level), x2: 580, y2: y(level)});
  }
  const end = wave.seconds[wave.seconds.length - 1] || 0;
  svg(s, "text", {x: 500, y: 294}, engineering(end) + "s");
}

function drawHistogram(design) {
  const s = $("histogram");
  clear(s);
  $("spread-line").textContent = design.text.find((line) => line.startsWith("Spread")) || "";
  if (!design.boards) return;
  const {fromHz, binHz, counts} = design.boards;
  const target = design.frequencyHz;
  const low = Math.min(fromHz, target * 0.95), high = Math.max(fromHz + binHz * counts.length, target * 1.05);
  const x = (hz) => 20 + ((hz - low) / (high - low)) * 560;
  svg(s, "rect", {class: "band", x: x(target * 0.95), y: 10, width: x(target * 1.05) - x(target * 0.95), height: 170});
  const most = Math.max(...counts, 1);
  counts.forEach((count, i) => {
    const height = (count / most) * 160;
    svg(s, "rect", {class: "bar", x: x(fromHz + i * binHz), y: 180 - height,
                    width: Math.max(x(fromHz + (i + 1) * binHz) - x(fromHz + i * binHz) - 1, 1), height: height});
  });
  svg(s, "line", {class: "axis", x1: 20, y1: 180, x2: 580, y2: 180});
  svg(s, "text", {x: 20, y: 200}, engineering(low) + "Hz");
  svg(s, "text", {x: 500, y: 200}, engineering(high) + "Hz");
  svg(s, "text", {x: x(target) - 40, y: 214}, "target \u00b15%: " + engineering(target) + "Hz");
}

function showDesign(design) {
  showRefusals(null, "");
  $("problem").textContent = "";
  // Each warning once, in the list below the lines.
  $("design-text").textContent = design.text
    .filter((line) => !line.startsWith("Spread") && !design.warnings.includes(line)).join("\n");
  const warnings = $("warnings");
  clear(warnings);
  for (const warning of design.warnings) {
    const item = document.createElement("li");
    item.textContent = warning;
    warnings.appendChild(item);
  }
  drawSchematic(design);
  drawWaveform(design.circuit, modelWaveform(design.circuit));
  $("waveform-source").textContent = "from the model";
  $("simulated").textContent = "";
  drawHistogram(design);
  $("results").dataset.ready = "true";
  // The time from navigation to the first result on screen, for the benchmarks.
  if (performance.getEntriesByName("first-result").length === 0) performance.mark("first-result");
}

function setDownloads(line) {
  const query = queryOf(line);
  query.set("spread", "1");
  for (const name of ["netlist", "bom", "png", "json"]) {
    $("download-" + name).href = "/api/" + name + "?" + query.toString();
  }
}

// Posts the form's design to `path`; the answer's JSON and status. A request that meets a
// connection the server has just closed as idle fails without an answer, and the browser does
// not send a POST again by itself: it is sent once more, since asking for a design changes
// nothing.
async function post(path, line) {
  const send = () => fetch(path + "?" + apiQuery().toString(), {
    method: "POST", headers: {"Content-Type": "application/json"}, body: JSON.stringify(line)});
  const answer = await send().catch(send);
  return {status: answer.status, body: await answer.json()};
}

function showFailure(answer) {
  if (answer.status === 422 && $(answer.body.refused + "-refusal")) {
    showRefusals(answer.body.refused, answer.body.message);
    $("problem").textContent = "";
  } else {
    showRefusals(null, "");
    $("problem").textContent =
        answer.body.message || answer.body.error || ("the server answered " + answer.status);
  }
  $("results").dataset.ready = "false";
}

async function update() {
  const line = members();
  history.replaceState(null, "", "/?" + queryOf(line).toString());
  setDownloads(line);
  const mine = ++asked;
  try {
    const answer = await post("/api/design", line);
    if (mine !== asked) return;
    if (answer.status === 200) showDesign(answer.body); else showFailure(answer);
  } catch (error) {
    if (mine === asked) $("problem").textContent = "the server cannot be reached: " + error.message;
  }
}

async function simulate() {
  const button = $("simulate");
  button.disabled = true;
  $("simulated").textContent = "simulating...";
  try {
    const answer = await post("/api/simulate", members());
    if (answer.status !== 200) {
      showFailure(answer);
      $("simulated").textContent = "";
    } else if (answer.body.simulationError) {
      $("simulated").textContent = "not simulated: " + answer.body.simulationError;
    } else {
      $("simulated").textContent = answer.body.text.find((line) => line.startsWith("Simulated:")) || "";
      drawWaveform(answer.body.circuit, answer.body.waveform);
      $("waveform-source").textContent = "from ngspice";
    }
  } catch (error) {
    $("simulated").textContent = "the server cannot be reached: " + error.message;
  }
  button.disabled = false;
}

function percent(value) {
  return (value >= 0 ? "+" : "") + value.toFixed(2) + "%";
}

// The form's line with the stock search's own members: the supply's kind and the duty.
function solveMembers() {
  const line = members();
  if ($("topology").value === "single") line.singleSupply = true;
  const duty = $("duty").value.trim();
  if (duty !== "") line.duty = duty;
  return line;
}

async function solve() {
  const button = $("solve");
  button.disabled = true;
  $("solve-status").textContent = "searching...";
  const rows = $("solve-table").querySelector("tbody");
  clear(rows);
  try {
    const answer = await post("/api/solve", solveMembers());
    $("duty-refusal").textContent = answer.body.refused === "duty" ? answer.body.message : "";
    if (answer.status !== 200) {
      $("solve-status").textContent = answer.body.message || answer.body.error || "";
    } else {
      $("solve-status").textContent = "";
      const ohms = (value) => value === undefined ? "" : engineering(value) + "\u03a9";
      for (const c of answer.body.candidates) {
        const row = document.createElement("tr");
        for (const text of [ohms(c.r1Ohms), ohms(c.r1LowOhms), ohms(c.r2Ohms), ohms(c.r3Ohms),
                            ohms(c.r3HighOhms), engineering(c.capacitorFarads) + "F",
                            engineering(c.frequencyHz) + "Hz", percent(c.errorPercent),
                            c.dutyPercent.toFixed(1) + "%",
                            engineering(c.bandLowHz) + "Hz to " + engineering(c.bandHighHz) + "Hz"]) {
          const cell = document.createElement("td");
          cell.textContent = text;
          row.appendChild(cell);
        }
        rows.appendChild(row);
      }
      if (answer.body.candidates.length > 0) {
        drawSolvedSchematic(answer.body.request, answer.body.candidates[0]);
      }
    }
  } catch (error) {
    $("solve-status").textContent = "the server cannot be reached: " + error.message;
  }
  button.disabled = false;
}

function later() {
  clearTimeout(timer);
  timer = setTimeout(update, 150);
}

async function loadParts() {
  try {
    const answer = await fetch("/api/parts");
    if (!answer.ok) return;
    const library = await answer.json();
    for (const part of library.parts) {
      const option = document.createElement("option");
      option.value = part.name;
      option.textContent = part.name + " (" + part.input + ")";
      $("part").appendChild(option);
    }
  } catch (error) {
    // The automatic choice still works without the library.
  }
}

async function start() {
  const query = new URLSearchParams(location.search);
  for (const name of fields) {
    if (query.has(name)) $(name).value = query.get(name);
  }
  await loadParts();
  if (query.has("part")) $("part").value = query.get("part");
  for (const name of fields.concat(["part"])) {
    $(name).addEventListener("input", later);
    $(name).addEventListener("change", later);
  }
  $("design-form").addEventListener("submit", (event) => { event.preventDefault(); update(); });
  $("simulate").addEventListener("click", simulate);
  $("solve").addEventListener("click", solve);
  if (query.has("frequency")) update();
}

start();
