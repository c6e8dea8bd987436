// Timing of page functions, written to the console.
function Benchmark() {
    this.marks = [];
    this.times = [];
}

Benchmark.prototype.prepare = function (marks) {
    this.marks = marks.slice();
    this.times = [];
};

Benchmark.prototype.push = function () {
    this.times.push(Date.now());
};

Benchmark.prototype.dump = function () {
    if (this.marks.length === 0 || this.times.length !== this.marks.length)
        return;
    var text = "Benchmark: " + this.marks[0];
    for (var i = 1; i < this.marks.length; ++i)
        text += "\n" + this.marks[i] + ": " + (this.times[i] - this.times[i - 1]) / 1000;
    console.log(text);
};

// Busy wait, for trying out timing problems by hand.
function mSleep(msec) {
    var end = Date.now() + msec;
    while (Date.now() < end) {
    }
}
