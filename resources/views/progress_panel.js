// The line that shows an optimization at work, above the cover that blocks
// the window meanwhile: how long it has worked, how many steps it took and
// the best figures so far, with the 중지 button that ends it keeping the
// best plan.

export class ProgressPanel {
  #root;
  #text;
  #stop;

  constructor(root) {
    this.#root = root;
    this.#text = root.querySelector('.progress-panel__text');
    this.#stop = root.querySelector('[data-stop]');
  }

  // handler() when 중지 is pressed; pressed once, it waits for the end.
  bindStop(handler) {
    this.#stop.addEventListener('click', () => {
      this.#stop.disabled = true;
      this.#text.textContent = '중지하는 중… 지금까지 찾은 가장 좋은 배정을 남깁니다.';
      handler();
    });
  }

  show() {
    this.#text.textContent = '배정을 개선하는 중…';
    this.#stop.disabled = false;
    this.#root.hidden = false;
    this.#stop.focus();
  }

  // progress: the reply of improvement_progress while the run works.
  showProgress({ seconds = 0, steps = 0, best = {} }) {
    if (this.#stop.disabled) return;
    const figures = [`미배정 ${best.empty ?? 0}`, `검증 메시지 ${best.messages ?? 0}`, `최대 ${best.peak ?? 0}`, `편차 ${best.spread ?? 0}`];
    this.#text.textContent = `배정을 개선하는 중 · ${Number(seconds).toFixed(1)}초 · ${Number(steps).toLocaleString('ko-KR')}단계 · 지금까지 가장 좋은 배정: ${figures.join(' · ')}`;
  }

  hide() {
    this.#root.hidden = true;
  }
}
